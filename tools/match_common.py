"""What the match tools (xboard-match, cutechess-match) share.

The tools run as scripts from this directory, so that `import match_common`
finds this file beside them.
"""

import argparse
import os
import re
import shutil
import statistics
import sys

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


def find_program(name):
    """Resolves a program name on PATH and in /usr/games; None if absent."""
    path = os.environ.get("PATH", os.defpath) + os.pathsep + "/usr/games"
    return shutil.which(name, path=path)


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


def read_pgn_games(path):
    """Returns the games of a PGN file as dicts: tags, reason, result.

    The reason is the comment before the result; cutechess-cli puts the last
    move's score and time in front of it ("+0.31/7 0.52s, White mates"),
    which is left out.
    """
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = handle.read()
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text):
        if "[Event " not in chunk:
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]\s*$', chunk, re.M))
        body = re.sub(r'^\[.*\]\s*$', "", chunk, flags=re.M)
        ending = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", body)
        reason = ending.group(1).strip() if ending else ""
        reason = re.sub(r"^(?:[-+]?M?\d+(?:\.\d+)?/\d+ )?\d+(?:\.\d+)?s, ", "", reason)
        result = ending.group(2) if ending else tags.get("Result", "*")
        games.append({"tags": tags, "reason": reason, "result": result})
    return games


def outcome_for(result, vordane_white):
    """"win", "draw", "loss" or "unfinished", from Vordane's point of view."""
    if result == "1/2-1/2":
        return "draw"
    if result in ("1-0", "0-1"):
        return "win" if (result == "1-0") == vordane_white else "loss"
    return "unfinished"


def allowance_faults(times, allowance_ms, margin_ms=0):
    """Under a fixed time per move: (moves over the allowance plus the margin,
    whether the median move used less than a tenth of the allowance).

    A move over the allowance is the engine's fault even when the
    interface's clock missed it, and so is an engine that leaves nearly all
    of it unused.
    """
    over = sum(1 for elapsed in times if elapsed > allowance_ms + margin_ms)
    return over, bool(times) and statistics.median(times) < allowance_ms / 10
