"""A private Xvfb on a display it picks itself.

As an entry point it runs one command under such a server and stops the
server afterwards, for the tools written in shell:

    python3 -m vordanetools.xvfb [--screen 1280x800x24] -- COMMAND ...

(with tools/ on PYTHONPATH). The command finds the display in $DISPLAY;
the entry point ends with the command's status, 1 when Xvfb did not start
and 2 on bad usage.
"""

import os
import select
import signal
import subprocess
import sys
import time

from .paths import find_program
from .processes import Supervisor, stop_group


def start_xvfb(xvfb=None, screen="1280x1024x24", supervisor=None):
    """Starts Xvfb; returns (process, ":N"). Raises RuntimeError when it does
    not report a display within 15 s. The process is in a session of its
    own (in supervisor's groups when one is given)."""
    xvfb = xvfb or find_program("Xvfb")
    if not xvfb:
        raise RuntimeError("Xvfb is not installed")
    read_end, write_end = os.pipe()
    args = [xvfb, "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", screen]
    streams = dict(pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    if supervisor is not None:
        proc = supervisor.start(args, **streams)
    else:
        proc = subprocess.Popen(args, start_new_session=True, **streams)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 32)
            if not chunk:
                break
            number += chunk
        elif proc.poll() is not None:
            break
    os.close(read_end)
    if not number.strip().isdigit():
        stop_group(proc)
        raise RuntimeError("Xvfb did not report a display")
    return proc, ":" + number.strip().decode()


def main(argv):
    screen = "1280x1024x24"
    if len(argv) > 2 and argv[1] == "--screen":
        screen, argv = argv[2], [argv[0]] + argv[3:]
    if len(argv) < 3 or argv[1] != "--":
        print("usage: python3 -m vordanetools.xvfb [--screen WxHxD] -- COMMAND ...", file=sys.stderr)
        return 2
    supervisor = Supervisor()

    def on_signal(number, _frame):
        # Ended from outside: the command is told, the server stopped below.
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, on_signal)
    try:
        _, display = start_xvfb(screen=screen, supervisor=supervisor)
    except RuntimeError as error:
        print("xvfb: %s" % error, file=sys.stderr)
        return 1
    command = None
    try:
        command = subprocess.Popen(argv[2:], env=dict(os.environ, DISPLAY=display))
        return command.wait()
    except KeyboardInterrupt:
        return 130
    finally:
        if command is not None and command.poll() is None:
            command.terminate()
            try:
                command.wait(timeout=5)
            except subprocess.TimeoutExpired:
                command.kill()
        supervisor.stop_all()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
