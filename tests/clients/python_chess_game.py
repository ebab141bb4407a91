#!/usr/bin/env python3
"""Vordane through python-chess's xboard client, with every move checked.

python-chess (the library behind many scripts and bots) talks to an xboard
engine only when it offers setboard, so Vordane runs with -setboard. From
set-up positions with either side to move, the engine plays a game against
random legal moves (a fixed seed), takes back moves when the client's board
goes back, and analyses a position until the client stops it. python-chess
checks each engine move against its own rules. Exit status 0 when all went
well, 1 on a fault, 77 when python-chess is missing.

Usage: python_chess_game.py ENGINE [PYTHON_CHESS_DIR]
"""

import logging
import os
import random
import shutil
import sys
import tempfile
import time


def main(argv):
    # The engine runs in a directory of its own, removed however the run ends.
    workdir = tempfile.mkdtemp(prefix="python-chess-game.")
    try:
        return play(argv, workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def play(argv, workdir):
    if len(argv) < 2:
        print("usage: python_chess_game.py ENGINE [PYTHON_CHESS_DIR]", file=sys.stderr)
        return 2
    engine_path = os.path.abspath(argv[1])
    library = argv[2] if len(argv) > 2 else os.path.join(
        os.environ.get("VORDANE_TOOLS_DIR") or os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "tools"), "python-chess")
    sys.path.insert(0, os.path.abspath(library))
    try:
        import chess
        import chess.engine
    except ImportError:
        print("SKIPPED: python-chess is not installed (looked in %s)" % os.path.abspath(library))
        return 77

    # The client warns about every line it has no use for (banner, settings
    # report); only its errors matter here.
    logging.getLogger("chess.engine").setLevel(logging.ERROR)
    rng = random.Random(20261225)
    faults = []
    try:
        engine = chess.engine.SimpleEngine.popen_xboard([engine_path, "-setboard"], cwd=workdir, timeout=20)
    except (chess.engine.EngineError, chess.engine.EngineTerminatedError, OSError) as error:
        print("FAULT: the client refuses the engine: %s\nFAILED" % error)
        return 1
    try:
        limit = chess.engine.Limit(white_clock=5, black_clock=5)
        starts = [
            ("Black to move, both may castle", "r3k2r/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R3K2R b KQkq - 4 8",
             chess.BLACK),
            ("White to move, en passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             chess.WHITE),
            ("Black to move, engine White", "rnbqkb1r/pppppppp/5n2/8/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq - 2 2",
             chess.WHITE),
        ]
        for name, fen, engine_side in starts:
            board = chess.Board(fen)
            plies = 0
            took_back = False
            while not board.is_game_over(claim_draw=True) and plies < 40:
                if board.turn == engine_side:
                    result = engine.play(board, limit, game=name)
                    if result.move is None:
                        faults.append("%s: no move in %s" % (name, board.fen()))
                        break
                    if result.move not in board.legal_moves:
                        faults.append("%s: illegal move %s in %s" % (name, result.move, board.fen()))
                        break
                    board.push(result.move)
                else:
                    board.push(rng.choice(list(board.legal_moves)))
                plies += 1
                if plies == 12 and not took_back and len(board.move_stack) >= 2:
                    # The client goes back two moves: it sends remove.
                    board.pop()
                    board.pop()
                    took_back = True
            print("%s: %d plies, %s%s" % (name, plies, board.fen(),
                                          " (" + board.result(claim_draw=True) + ")" if board.is_game_over() else ""))

        # Analysis: the client stops it itself, with "." and exit.
        board = chess.Board("r3k2r/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R3K2R b KQkq - 4 8")
        started = time.monotonic()
        info = engine.analyse(board, chess.engine.Limit(time=1.0), game="analysis")
        seconds = time.monotonic() - started
        pv = info.get("pv") or []
        if not pv or pv[0] not in board.legal_moves:
            faults.append("analysis: no legal first move in its line: %r" % info)
        if seconds > 3.0:
            faults.append("analysis: stopped after %.2f s instead of about 1 s" % seconds)
        print("analysis: depth %s, line begins %s, %.2f s for a 1 s analysis"
              % (info.get("depth"), pv[0] if pv else None, seconds))
        # The engine still plays after the analysis.
        result = engine.play(board, limit, game="after analysis")
        if result.move not in board.legal_moves:
            faults.append("after analysis: illegal move %s" % result.move)
    except chess.engine.EngineError as error:
        faults.append("engine error: %s" % error)
    except chess.engine.EngineTerminatedError as error:
        faults.append("engine ended: %s" % error)
    finally:
        try:
            engine.quit()
        except Exception:  # the engine may be gone already; the fault is reported above
            pass
    for fault in faults:
        print("FAULT: " + fault)
    print("FAILED" if faults else "PASSED")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
