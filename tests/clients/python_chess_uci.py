#!/usr/bin/env python3
"""Vordane through python-chess's UCI client (`popen_uci`), with every move checked.

python-chess is the library behind many scripts and bots, lichess-bot among
them. Here it starts Vordane as a UCI engine and:
  - reads the handshake: a name, and the options Hash, Threads and Move
    Overhead, which it then sets;
  - plays games from set-up positions, each with both colours, against
    random legal moves (a fixed seed), on a clock with an increment that
    this script keeps: python-chess checks every move against its rules,
    and a move that empties Vordane's clock is a loss on time;
  - asks for moves by `movetime`, by depth and by nodes, and for a move in
    a position that is already mate or stalemate, where it must get the
    null move (`bestmove 0000`) rather than wait;
  - analyses: the result must hold a score and a line of legal moves; a
    mate in one scores mate +1 with the mating move first, the side that
    is mated in one scores mate -1; an infinite analysis ends at `stop`.
Any line python-chess has no place for (a warning of its logger) is a
fault as well: in UCI the engine prints nothing but UCI.

Exit status: 0 when all went well, 1 on a fault, 77 when python-chess is
missing, 2 on bad arguments.

Usage: python_chess_uci.py ENGINE PYTHON_CHESS_DIR EPD [--fault FAULT]
  --fault FAULT  run the engine behind tools/uci-fault-relay (a test aid)
"""

import logging
import os
import random
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "uci-fault-relay"))

CLOCK_S = 4.0
INCREMENT_S = 0.05
ENGINE_MOVES_PER_GAME = 12
MOVETIME_S = 0.3
# What a move under movetime may take beyond it, as the client measures it
# (process start-up of the pipe, a loaded machine).
MOVETIME_SLACK_S = 0.25


class Warnings(logging.Handler):
    """Collects what python-chess's engine logger warns about."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.records = []

    def emit(self, record):
        self.records.append(record.getMessage())


def read_epd(path, count):
    fens = []
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            fields = line.split()
            if len(fields) >= 4 and not line.startswith("#"):
                fens.append(" ".join(fields[:4]) + " 0 1")
    return fens[:count]


def play_games(chess, engine, fens, rng, faults):
    """Games against random moves on a kept clock; every move checked."""
    limit_args = dict(white_inc=INCREMENT_S, black_inc=INCREMENT_S)
    for number, fen in enumerate(fens * 2):
        board = chess.Board(fen)
        engine_side = board.turn if number < len(fens) else not board.turn
        name = "game %d (Vordane %s, %s to move at the start)" % (
            number + 1, "White" if engine_side == chess.WHITE else "Black",
            "White" if board.turn == chess.WHITE else "Black")
        clock = CLOCK_S
        engine_moves = 0
        longest = 0.0
        while not board.is_game_over(claim_draw=True) and engine_moves < ENGINE_MOVES_PER_GAME:
            if board.turn != engine_side:
                board.push(rng.choice(list(board.legal_moves)))
                continue
            clocks = {"white_clock": CLOCK_S, "black_clock": CLOCK_S}
            clocks["white_clock" if engine_side == chess.WHITE else "black_clock"] = clock
            started = time.monotonic()
            result = engine.play(board, chess.engine.Limit(**clocks, **limit_args), game=name)
            spent = time.monotonic() - started
            longest = max(longest, spent)
            clock -= spent
            if clock < 0:
                faults.append("%s: lost on time at move %d (%.3f s for the move)"
                              % (name, board.fullmove_number, spent))
                break
            clock += INCREMENT_S
            if result.move is None or result.move not in board.legal_moves:
                faults.append("%s: not a legal move: %s in %s" % (name, result.move, board.fen()))
                break
            board.push(result.move)
            engine_moves += 1
        print("%s: %d moves of Vordane's, longest %.3f s, clock left %.3f s of %.1f s + %.2f s a move, %s"
              % (name, engine_moves, longest, clock, CLOCK_S, INCREMENT_S, board.fen()))


def check_limits(chess, engine, faults):
    """movetime, depth and nodes; a move asked for where there is none."""
    board = chess.Board("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
    started = time.monotonic()
    result = engine.play(board, chess.engine.Limit(time=MOVETIME_S), game="limits",
                         info=chess.engine.INFO_BASIC)
    spent = time.monotonic() - started
    print("movetime %d ms: %s after %.3f s" % (MOVETIME_S * 1000, result.move, spent))
    if result.move not in board.legal_moves:
        faults.append("movetime: not a legal move: %s" % result.move)
    if spent > MOVETIME_S + MOVETIME_SLACK_S:
        faults.append("movetime %d ms: the move took %.3f s" % (MOVETIME_S * 1000, spent))
    if spent < MOVETIME_S / 3:
        faults.append("movetime %d ms: the move came after %.3f s, the time was not used"
                      % (MOVETIME_S * 1000, spent))
    for limit, what in ((chess.engine.Limit(depth=5), "depth 5"), (chess.engine.Limit(nodes=20000), "nodes 20000")):
        result = engine.play(board, limit, game="limits", info=chess.engine.INFO_ALL)
        print("%s: %s, depth %s, nodes %s" % (what, result.move, result.info.get("depth"),
                                              result.info.get("nodes")))
        if result.move not in board.legal_moves:
            faults.append("%s: not a legal move: %s" % (what, result.move))
        if what.startswith("depth") and result.info.get("depth") != 5:
            faults.append("depth 5: the last line reported depth %s" % result.info.get("depth"))
    for fen, what in (("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 1 1", "checkmate"),
                      ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "stalemate")):
        board = chess.Board(fen)
        result = engine.play(board, chess.engine.Limit(time=0.2), game=what)
        print("%s at the root: bestmove %s" % (what, result.move.uci() if result.move else result.move))
        if result.move:
            faults.append("%s at the root: a move was given: %s" % (what, result.move))


def check_analysis(chess, engine, faults):
    """A score and a legal line; mate scores in moves with their sign; stop."""
    board = chess.Board("r3k2r/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R3K2R b KQkq - 4 8")
    started = time.monotonic()
    info = engine.analyse(board, chess.engine.Limit(time=1.0), game="analysis")
    spent = time.monotonic() - started
    line = info.get("pv") or []
    replay = board.copy()
    legal_line = bool(line)
    for move in line:
        if move not in replay.legal_moves:
            legal_line = False
            break
        replay.push(move)
    print("analysis of 1 s: %.2f s, depth %s, score %s, line %s"
          % (spent, info.get("depth"), info.get("score"), " ".join(m.uci() for m in line)))
    if "score" not in info:
        faults.append("analysis: no score")
    if not legal_line:
        faults.append("analysis: no line of legal moves: %r" % info)
    if spent > 1.0 + 2 * MOVETIME_SLACK_S:
        faults.append("analysis of 1 s: ended after %.2f s" % spent)

    for fen, expected, what in (("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, "mate in one"),
                                ("7k/p4Q2/6K1/8/8/8/8/8 b - - 0 1", -1, "mated in one")):
        board = chess.Board(fen)
        info = engine.analyse(board, chess.engine.Limit(depth=6), game=what)
        score = info.get("score")
        mate = score.relative.mate() if score else None
        line = info.get("pv") or []
        print("%s: score %s, line %s" % (what, score, " ".join(m.uci() for m in line)))
        if mate != expected:
            faults.append("%s: score %s, expected mate %+d" % (what, score, expected))
        if expected > 0:
            if not line or line[0] not in board.legal_moves:
                faults.append("%s: no legal first move" % what)
            else:
                board.push(line[0])
                if not board.is_checkmate():
                    faults.append("%s: the line's first move %s does not mate" % (what, line[0]))

    # An infinite analysis, stopped by the client: the bestmove must follow.
    board = chess.Board()
    with engine.analysis(board, game="infinite") as analysis:
        started = time.monotonic()
        depth = 0
        for info in analysis:
            depth = max(depth, info.get("depth", 0))
            if time.monotonic() - started > 1.0:
                break
        stopping = time.monotonic()
        analysis.stop()
        best = analysis.wait()
        stopped = time.monotonic() - stopping
    print("infinite analysis: depth %d after 1 s, bestmove %s %.3f s after stop"
          % (depth, best.move, stopped))
    if best.move not in board.legal_moves:
        faults.append("infinite analysis: not a legal bestmove: %s" % best.move)
    if stopped > 0.5:
        faults.append("infinite analysis: the bestmove came %.3f s after stop" % stopped)


def main(argv):
    args = argv[1:]
    fault = None
    if "--fault" in args:
        at = args.index("--fault")
        fault = args[at + 1]
        del args[at:at + 2]
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    engine_path, library, epd = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2]
    sys.path.insert(0, library)
    try:
        import chess
        import chess.engine
    except ImportError:
        print("SKIPPED: python-chess is not installed (looked in %s)" % library)
        return 77

    warnings = Warnings()
    logger = logging.getLogger("chess.engine")
    logger.addHandler(warnings)
    logger.propagate = False
    command = [engine_path] if not fault else [sys.executable, RELAY, fault, "--", engine_path]
    faults = []
    workdir = tempfile.mkdtemp(prefix="python-chess-uci.")
    try:
        engine = chess.engine.SimpleEngine.popen_uci(command, cwd=workdir, timeout=20)
    except (chess.engine.EngineError, chess.engine.EngineTerminatedError, OSError,
            TimeoutError) as error:
        print("FAULT: the client refuses the engine: %r\nFAILED" % error)
        return 1
    try:
        print("id: %s; options: %s" % (engine.id, ", ".join(sorted(engine.options))))
        for option in ("Hash", "Threads", "Move Overhead"):
            if option not in engine.options:
                faults.append("no option %s" % option)
        engine.configure({"Hash": 32, "Move Overhead": 20})
        play_games(chess, engine, read_epd(epd, 2), random.Random(20270104), faults)
        check_limits(chess, engine, faults)
        check_analysis(chess, engine, faults)
    except (chess.engine.EngineError, chess.engine.EngineTerminatedError, TimeoutError) as error:
        faults.append("engine error: %r" % error)
    finally:
        started = time.monotonic()
        try:
            engine.quit()
        except Exception:  # the engine may be gone already; the fault is reported above
            pass
        print("quit: the engine ended after %.3f s" % (time.monotonic() - started))
    for record in warnings.records:
        faults.append("python-chess: " + record)
    for fault_line in faults:
        print("FAULT: " + fault_line)
    print("FAILED" if faults else "PASSED")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
