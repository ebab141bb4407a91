#!/usr/bin/env python3
"""The match tools' judges on saved runs: the PGN reader, xboard-match's
classify() over the debug logs, PGNs and exit records of kept runs (one
fault each, injected by the fault relay or, for "timesincheck", by an engine
printing its own internal-error text at its third move), and cutechess-match's
judgement of its games and log."""

import contextlib
import io
import os
import unittest

from tool_import import DATA, load_script

from vordanetools.results import read_pgn_games

xboard_match = load_script("tools/xboard-match")
cutechess_match = load_script("tools/cutechess-match")


class PgnReader(unittest.TestCase):
    def test_reads_tags_reasons_and_results(self):
        cases = (
            ("pgn/mixed.pgn", [("1-0", "White mates", "Vordane"), ("*", "", "phalanx"),
                               ("1/2-1/2", "Draw by insufficient mating material", "Vordane")]),
            ("xboard/illegal/games-1.pgn",
             [("0-1", "Xboard: Forfeit due to invalid move: a1a6 (a1a6 via `0, `0) res=24", "Vordane")]),
            ("xboard/falsedraw/games-1.pgn", [("0-1", "False draw claim: 'claimed draw'", "Vordane")]),
            ("cutechess/illegal/games.pgn", [("0-1", "White makes an illegal move: a1a6", "Vordane"),
                                             ("1-0", "Black makes an illegal move: a1a6", "phalanx")]),
            ("cutechess/normal/games.pgn", [("1/2-1/2", "Draw by adjudication: maximal game length", "Vordane"),
                                            ("1/2-1/2", "Draw by adjudication: maximal game length", "phalanx")]),
        )
        for path, expected in cases:
            games = read_pgn_games(os.path.join(DATA, path))
            self.assertEqual([(g.result, g.reason, g.tags.get("White").split()[0]) for g in games], expected, path)
        games = read_pgn_games(os.path.join(DATA, "pgn/mixed.pgn"))
        self.assertEqual(games[2].tags["FEN"], "4k3/8/8/8/8/8/8/4K3 b - - 0 1")
        self.assertEqual(games[1].tags["Termination"], "unterminated")
        self.assertEqual(read_pgn_games(os.path.join(DATA, "no-such.pgn")), [])


class XboardClassify(unittest.TestCase):
    # Each kept run: what classify() must conclude about its one game.
    CASES = (
        ("normal", "draw by the move limit (--max-moves)", False, None),
        ("resign", "resignation", False, None),
        ("illegal", "illegal move", True, "first"),
        ("oppillegal", "illegal move", True, "second"),
        ("falsedraw", "false claim", True, "first"),
        ("error", "unexpected Error line from Vordane: Error (unknown command): cheese", True, "first"),
        ("timesincheck", "unexpected Error line from Vordane: Error (times in check): 3", True, "first"),
    )

    def test_each_kept_run(self):
        for name, kind, abnormal, by in self.CASES:
            results = xboard_match.analyse_run(os.path.join(DATA, "xboard", name), 100)
            self.assertEqual(len(results), 1, name)
            verdict = results[0][0]
            self.assertEqual((verdict.kind, verdict.abnormal, verdict.by), (kind, abnormal, by), name)

    def test_exit_records_explain_the_end(self):
        # A crash of Vordane's process during the game, recorded by the exit
        # monitor, is the first thing classify() looks at.
        game = read_pgn_games(os.path.join(DATA, "xboard", "normal", "games-1.pgn"))[0]
        segment = xboard_match.Segment("w")
        verdict = xboard_match.classify(game, segment, "done", [(-11, False, False, 0)])
        self.assertEqual((verdict.kind, verdict.by), ("crash of Vordane (signal 11)", "first"))
        verdict = xboard_match.classify(game, segment, "done", [(0, False, False, 120)])
        self.assertTrue(verdict.kind.startswith("Vordane wrote 120 bytes to standard error"), verdict.kind)

    def test_the_report_fails_the_faulty_runs(self):
        for name, _, abnormal, by in self.CASES:
            options = type("Options", (), {"st": None, "opponent": "phalanx", "games": 1})()
            with contextlib.redirect_stdout(io.StringIO()) as out:
                status = xboard_match.report(xboard_match.analyse_run(os.path.join(DATA, "xboard", name), 100),
                                             options)
            self.assertEqual(status, 1 if abnormal and by == "first" else 0, name + "\n" + out.getvalue())


class CutechessJudge(unittest.TestCase):
    def judge(self, name):
        games = read_pgn_games(os.path.join(DATA, "cutechess", name, "games.pgn"))
        errors = []
        moves = cutechess_match.read_moves(os.path.join(DATA, "cutechess", name, "cutechess.log"), errors)
        with contextlib.redirect_stdout(io.StringIO()):
            faults = cutechess_match.judge_games(games, len(games)) + cutechess_match.judge_errors(errors)
        return faults, errors, moves

    def test_saved_runs(self):
        faults, errors, moves = self.judge("normal")
        self.assertEqual((faults, errors), ([], []))
        self.assertEqual(len(moves), 20)
        self.assertTrue(all(searched for _, _, searched in moves))
        faults, errors, _ = self.judge("illegal")
        self.assertEqual(faults, ["game 1: illegal move", "game 2: illegal move"])
        faults, errors, _ = self.judge("timesincheck")
        self.assertEqual(errors, ["Error (times in check): 3"])
        self.assertEqual(faults, ["1 error lines of Vordane's"])


if __name__ == "__main__":
    unittest.main()
