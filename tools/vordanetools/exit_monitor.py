"""How an engine process ended, for a judge that cannot see it.

    python3 tools/vordanetools/exit_monitor.py RECORD -- COMMAND ...

xboard-match starts Vordane through it. It uses nothing but the standard
library, so that xboard can start it by its path.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time


def run_exit_monitor(record_path, command):
    """Runs command on the inherited stdin/stdout and records how it ended.

    xboard does not notice an engine that dies quietly: it waits until the
    engine's flag falls. So Vordane is started through this monitor, which
    appends one line "START END STATUS FORWARDED ERRBYTES" (epoch seconds,
    the exit status or minus the signal number, the signals xboard sent, the
    bytes the engine wrote to standard error, which are kept in
    record_path.stderr) to record_path when the engine ends, and ends with
    the engine's status.
    The engine is the child of a watcher process of the same process group,
    so that the record is still written when xboard kills the monitor
    itself at the end of a game while the engine is still finishing.
    """
    started = time.time()
    watcher = os.fork()
    if watcher == 0:
        # The engine's standard error (where only a sanitizer writes) goes
        # to a file of its own: through xboard's pipe it would be lost.
        errors = tempfile.TemporaryFile()
        child = subprocess.Popen(command, stderr=errors)
        forwarded = []

        def forward_to_engine(number, _frame):
            forwarded.append(str(number))
            child.send_signal(number)

        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, forward_to_engine)
        status = child.wait()
        ended = time.time()
        errors.seek(0)
        text = errors.read()
        if text:
            with open(record_path + ".stderr", "ab") as keep:
                keep.write(b"=== engine started %.3f, ended %.3f, status %d\n"
                           % (started, ended, status) + text)
        with open(record_path, "a", encoding="utf-8") as record:
            record.write("%.3f %.3f %d %s %d\n" % (started, ended, status,
                                                   ",".join(forwarded) or "-", len(text)))
        os._exit(status if status >= 0 else 128 - status)

    def forward_to_watcher(number, _frame):
        os.kill(watcher, number)

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, forward_to_watcher)
    while True:
        try:
            _, status = os.waitpid(watcher, 0)
            break
        except InterruptedError:
            continue
    return os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") \
        else (status >> 8)


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        print("usage: exit_monitor.py RECORD -- COMMAND ...", file=sys.stderr)
        return 2
    return run_exit_monitor(argv[1], argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
