"""The tests a CTest run skipped, and why; in CI a skipped client test fails.

    python3 tools/vordanetools/test_skips.py JUNIT_XML --preset PRESET [--ci]

JUNIT_XML is the file of `ctest --output-junit`. Every skipped test is
printed with its reason: the test's own SKIPPED line (or its last line),
else CTest's. The client tests are those CTest labels `client`; with --ci
(tools/run-tests passes it when CI=true), where every client program is
installed, a skipped client test fails (status 1). Exit status 2 when the
file cannot be read.
"""

import argparse
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def skipped_tests(path):
    """(name, reason) of every test the run skipped."""
    skipped = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        marker = case.find("skipped")
        if marker is None and case.get("status") not in ("notrun", "disabled"):
            continue
        output = case.findtext("system-out") or ""
        said = [line for line in output.splitlines() if "SKIPPED" in line] or output.strip().splitlines()[-1:]
        reason = said[0].strip() if said else (marker.get("message") if marker is not None else "not run")
        skipped.append((case.get("name"), reason))
    return skipped


def client_tests(preset):
    """The names of the tests labelled client in the preset's build."""
    listed = subprocess.run(["ctest", "--preset", preset, "-N", "-L", "^client$"], capture_output=True, text=True)
    return set(re.findall(r"Test +#\d+: (\S+)", listed.stdout))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("junit")
    parser.add_argument("--preset", required=True)
    parser.add_argument("--ci", action="store_true")
    args = parser.parse_args(argv[1:])
    try:
        skipped = skipped_tests(args.junit)
    except (OSError, ElementTree.ParseError) as error:
        print("test_skips: cannot read %s: %s" % (args.junit, error), file=sys.stderr)
        return 2
    clients = client_tests(args.preset) if skipped else set()
    print("skipped tests: %d" % len(skipped))
    for name, reason in skipped:
        print("  %s%s: %s" % (name, " (client)" if name in clients else "", reason))
    failing = [name for name, _ in skipped if name in clients]
    if args.ci and failing:
        print("FAILED: CI has every client program, yet %d client tests were skipped: %s"
              % (len(failing), ", ".join(failing)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
