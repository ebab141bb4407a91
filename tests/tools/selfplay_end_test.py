#!/usr/bin/env python3
"""selfplay's rule for the end of a game, on the engine's saved answers: a
mate or draw that one engine claims ends the game only when the other
engine confirms it, and a false claim fails the game."""

import os
import types
import unittest

from tool_import import DATA, load_script

selfplay = load_script("tools/selfplay")


def answer(name):
    with open(os.path.join(DATA, "selfplay", name + ".txt"), encoding="utf-8") as handle:
        return handle.read()


class ScriptedEngine:
    """Stands in for an engine process: each sync() returns the next saved
    answer ("" once the script is used up)."""

    def __init__(self, label, answers):
        self.label = label
        self.answers = list(answers)
        self.sent = []
        self.started = False

    def send(self, line):
        self.sent.append(line)

    def sync(self):
        return self.answers.pop(0) if self.answers else ""


class EndOfGame(unittest.TestCase):
    ARGS = types.SimpleNamespace(depth=3, time=None, max_plies=40)

    def play(self, white_answers, black_answers):
        # Each engine first answers its set-up with nothing.
        white = ScriptedEngine("White", [""] + white_answers)
        black = ScriptedEngine("Black", [""] + black_answers)
        return selfplay.play_game(1, [], white, black, self.ARGS, False), white, black

    def test_claims_confirmed_by_the_other_engine_end_the_game(self):
        cases = (
            ("a move announced as mate, the other engine mated",
             [answer("move")], [answer("mates")], [answer("mated")], "Black mates after 2 plies"),
            ("mated without a move, the other engine asked to move sees it too",
             [answer("mated")], [answer("mated")], [], "White is mated after 0 plies"),
            ("stalemate, confirmed", [answer("stalemate")], [answer("stalemate")], [],
             "stalemate (White to move) after 0 plies"),
            ("insufficient material, confirmed", [answer("insufficient")], [answer("insufficient")], [],
             "draw claim (White to move) after 0 plies"),
            ("resignation needs no confirmation", ["resign\n"], [], [], "White resigns after 0 plies"),
        )
        for name, white_first, black_answers, white_rest, expected in cases:
            ended, white, black = self.play(white_first + white_rest, black_answers)
            self.assertEqual(ended, expected, name)
        # The confirmation asks the other engine to move in the same position.
        _, _, black = self.play([answer("stalemate")], [answer("stalemate")])
        self.assertEqual(black.sent[-1], "go", black.sent)

    def test_false_claims_fail_the_game(self):
        cases = (
            ("mate announced, the other engine moves on", [answer("move")], [answer("mates")],
             [answer("move")], "announced mate with d8h4"),
            ("stalemate claimed, the other engine has a move", [answer("stalemate")], [answer("move")], [],
             "claims stalemate, but Black, asked to move in the same position, plays b1c3"),
            ("mate claimed, the other engine sees a stalemate", [answer("mated")], [answer("stalemate")], [],
             "claims mated, but Black, asked to move in the same position, answers stalemate"),
            ("draw claimed, the other engine moves", [answer("insufficient")], [answer("move")], [],
             "claims draw claim, but Black"),
        )
        for name, white_first, black_answers, white_rest, message in cases:
            with self.assertRaises(selfplay.Failure, msg=name) as caught:
                self.play(white_first + white_rest, black_answers)
            self.assertIn(message, str(caught.exception), name)

    def test_a_move_without_a_claim_goes_on(self):
        self.assertIsNone(selfplay.claimed_end(answer("move"), ["b1c3"]))
        self.assertEqual(selfplay.claimed_end(answer("mates"), ["d8h4"]), "mates")


if __name__ == "__main__":
    unittest.main()
