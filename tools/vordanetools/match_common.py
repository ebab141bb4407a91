"""What the match tools (tools/xboard-match, tools/cutechess-match) share:
their exit statuses, their options (one argument builder, so that both take
the same ones), the check for missing programs, and the judgement both make
of the engine's lines."""

import argparse
import os
import re
import sys

from .engine_errors import unexpected_error  # noqa: F401 (for the tools)
from .paths import find_program  # noqa: F401
from .results import PgnGame, Verdict, allowance_faults, outcome_for, read_pgn_games  # noqa: F401

# Exit statuses of the match tools.
EXIT_OK = 0
EXIT_FAULT = 1
EXIT_USAGE = 2
EXIT_SKIPPED = 77

# A move as an interface sends it to an engine.
COORD_MOVE = re.compile(r"^(usermove )?[a-h][1-8][a-h][1-8][qrbnk]?$|^O-O(-O)?$|^@@@@$")


def eprint(*args):
    print(*args, file=sys.stderr, flush=True)


def parser_from_doc(prog, doc):
    """An argument parser whose help is the tool's docstring."""
    parts = doc.split("\n\n")
    return argparse.ArgumentParser(prog=prog, description=parts[0], epilog="\n\n".join(parts[1:]),
                                   formatter_class=argparse.RawDescriptionHelpFormatter)


def seconds(text):
    """A positive number of seconds, whole or a fraction (--st)."""
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError("takes seconds, e.g. 1 or 0.2: %r" % text)
    if not value > 0:
        raise argparse.ArgumentTypeError("must be more than 0 seconds: %r" % text)
    return value


def add_match_options(parser, tc_default, tc_help, games_default, games_help, max_moves_default,
                      max_moves_help):
    """The options both match tools take, spelt alike. The time control's
    form, the number of games and the move limit keep each tool's own
    default; --parallel is the older spelling of --concurrency."""
    parser.add_argument("--engine", help="the Vordane binary")
    parser.add_argument("--engine-arg", action="append", default=[],
                        help="an argument for Vordane (repeatable), e.g. -setboard")
    parser.add_argument("--ini", help="a vordane.ini for Vordane's working directory")
    parser.add_argument("--opponent", default="phalanx -l-", help="opponent command (default: %(default)s)")
    parser.add_argument("--games", type=int, default=games_default, help=games_help)
    timing = parser.add_mutually_exclusive_group()
    timing.add_argument("--st", type=seconds, metavar="SECONDS",
                        help="a fixed time per move instead of --tc; a move over it is a fault")
    timing.add_argument("--tc", default=tc_default, help=tc_help + " (default %(default)s)")
    parser.add_argument("--max-moves", "--maxmoves", dest="max_moves", type=int, metavar="N",
                        default=max_moves_default, help=max_moves_help)
    parser.add_argument("--concurrency", "--parallel", dest="concurrency", type=int, default=1, metavar="N",
                        help="games side by side (default 1)")
    parser.add_argument("--wall", type=float, help="wall-clock limit in seconds for the whole run")
    parser.add_argument("--out", help="an empty or new directory for the logs and games (default: a new "
                                      "temporary one, removed when the run passes)")
    parser.add_argument("--log-root", metavar="DIR",
                        help="make the temporary directory inside DIR instead of $TMPDIR")
    parser.add_argument("--keep", action="store_true",
                        help="keep the temporary directory also when the run passes "
                             "(a failed run's directory, and --out, are always kept)")
    parser.add_argument("--skip-if-missing", action="store_true",
                        help="print SKIPPED and end with status 77 when a program is missing "
                             "(for test runners)")
    parser.add_argument("--engine-fault", metavar="KIND:N",
                        help="test aid: make Vordane's side do KIND at its N-th move "
                             "(tools/vordanetools/relay.py)")
    parser.add_argument("--opponent-fault", metavar="KIND:N",
                        help="test aid: make the opponent do KIND at its N-th move")


RELAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "relay.py")
EXIT_MONITOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exit_monitor.py")


def relayed(spec, command):
    """command behind the fault relay with spec, as a list of words."""
    return [sys.executable, RELAY, spec, "--"] + command


def missing_program_status(prog, programs, skip_if_missing):
    """Checks (what, path, why-not-runnable) triples before a run.

    A path that is None or not executable, or a non-empty third item, makes
    the program missing: with skip_if_missing the tool prints SKIPPED and
    ends with EXIT_SKIPPED (for test runners), else it ends with EXIT_USAGE.
    Returns None when every program is there.
    """
    for what, path, trouble in programs:
        if path and os.access(path, os.X_OK) and not trouble:
            continue
        message = "%s is not installed (%s)" % (what, trouble or path or "not found")
        if skip_if_missing:
            print("SKIPPED: " + message, flush=True)
            return EXIT_SKIPPED
        eprint("%s: %s" % (prog, message))
        return EXIT_USAGE
    return None
