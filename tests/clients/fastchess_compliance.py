#!/usr/bin/env python3
"""fastchess's UCI compliance check of Vordane: every step must pass.

fastchess (the tournament runner that OpenBench drives) has a checker of an
engine's UCI, `fastchess --compliance ENGINE [ARGS]`: some forty steps from
the handshake through positions and clocks to a short game, each `go` to be
answered by a bestmove after an info line with an integer score. This runs
it, prints each step's verdict without the terminal colours, and passes
when the checker ends well with no step failed.

Exit status: 0 when every step passed, 1 otherwise, 77 when fastchess is
missing, 2 on bad arguments.

Usage: fastchess_compliance.py FASTCHESS ENGINE [--fault FAULT]
  --fault FAULT  run the engine behind tools/uci-fault-relay (a test aid)
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "uci-fault-relay"))
ANSI = re.compile(r"\x1b\[[0-9;]*m")
VERDICT = re.compile(r"(Passed|Failed) Step (\d+): (.*)$")


def main(argv):
    args = argv[1:]
    fault = None
    if "--fault" in args:
        at = args.index("--fault")
        fault = args[at + 1]
        del args[at:at + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    fastchess, engine = args
    if not os.access(fastchess, os.X_OK):
        print("SKIPPED: fastchess is not installed (looked for %s)" % fastchess)
        return 77
    engine = os.path.abspath(engine)
    # The checker takes the engine's arguments as one string.
    command = [fastchess, "--compliance", engine]
    if fault:
        command = [fastchess, "--compliance", RELAY, "%s -- %s" % (fault, engine)]
    with tempfile.TemporaryDirectory(prefix="fastchess-compliance.") as workdir:
        try:
            run = subprocess.run(command, cwd=workdir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=120)
        except subprocess.TimeoutExpired:
            print("FAULT: the compliance check did not end within 120 s\nFAILED")
            return 1
    text = ANSI.sub("", run.stdout.decode("utf-8", "replace"))
    passed, failed = [], []
    for piece in re.split(r"[\r\n]+", text):
        verdict = VERDICT.search(piece)
        if verdict:
            (passed if verdict.group(1) == "Passed" else failed).append(
                "step %s: %s" % (verdict.group(2), verdict.group(3).strip()))
    for line in passed:
        print("passed " + line)
    for line in failed:
        print("FAILED " + line)
    ended_well = run.returncode == 0 and "Engine passed all compliance checks." in text
    print("fastchess --compliance: %d steps passed, %d failed, exit status %d"
          % (len(passed), len(failed), run.returncode))
    if failed or not ended_well or not passed:
        # The checker's own account: what the engine printed before the failure.
        print(text.strip()[-3000:])
        print("FAILED")
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
