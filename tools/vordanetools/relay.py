"""The fault relay (test aid): sits between an interface and a real engine.

    python3 tools/vordanetools/relay.py SPEC -- COMMAND ...

The match tools put it in front of either engine to see that their judges
catch a fault: at the engine's N-th move it passes on an illegal move, ends,
stalls, prints an unexpected Error line or a report on standard error,
claims a false draw or resigns. It may also keep commands from an engine
that crashes on them. It uses nothing but the standard library, so that an
interface can start it by its path.
"""

import os
import signal
import subprocess
import sys
import threading
import time


def run_fault_relay(spec, command):
    """Relays xboard <-> engine line by line, injecting a fault or dropping commands.

    spec is a comma-separated list of items. "KIND:N": at the engine's N-th
    move the relay does KIND instead of (or before) passing the move on;
    KIND is one of illegal, exit, stall, error (an Error line of an unknown
    command), checkerror (the engine's own internal-error text "Error (times
    in check): 3"), stderr, falsedraw, resign.
    "drop=WORD": lines from xboard whose first word is WORD are not passed
    to the engine (a workaround for engines that crash on a command).
    Returns the relay's exit status.
    """
    kind, at_move, dropped = None, 0, set()
    for item in spec.split(","):
        if item.startswith("drop="):
            dropped.add(item[len("drop="):].encode())
        elif item and item != "none":
            kind, _, number = item.partition(":")
            at_move = int(number or "1")
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             bufsize=0)
    out = sys.stdout.buffer
    # xboard interrupts engines that ask for it; the signal is the engine's.
    signal.signal(signal.SIGINT, lambda number, _frame: child.send_signal(number))

    def feed_child():
        # The engine's input comes from xboard unchanged.
        try:
            for line in iter(sys.stdin.buffer.readline, b""):
                words = line.split()
                if words and words[0] in dropped:
                    continue
                child.stdin.write(line)
                child.stdin.flush()
        except (BrokenPipeError, OSError):
            pass
        try:
            child.stdin.close()
        except OSError:
            pass

    threading.Thread(target=feed_child, daemon=True).start()
    moves = 0
    for line in iter(child.stdout.readline, b""):
        if line.startswith(b"move "):
            moves += 1
            if moves == at_move:
                if kind == "illegal":
                    line = b"move a1a6\n"
                elif kind == "exit":
                    child.kill()
                    os._exit(3)
                elif kind == "stall":
                    # Say nothing more, ever; xboard or the tool must end it.
                    child.kill()
                    while True:
                        time.sleep(60)
                elif kind == "error":
                    out.write(b"Error (unknown command): cheese\n")
                elif kind == "checkerror":
                    out.write(b"Error (times in check): 3\n")
                elif kind == "stderr":
                    # What a sanitizer report looks like to the monitor.
                    sys.stderr.buffer.write(b"==1==ERROR: AddressSanitizer: injected\n")
                    sys.stderr.buffer.flush()
                elif kind == "falsedraw":
                    line = b"1/2-1/2 {claimed draw}\n"
                elif kind == "resign":
                    line = b"resign\n"
        try:
            out.write(line)
            out.flush()
        except BrokenPipeError:
            break
    status = child.wait()
    # The feeding thread may be blocked on xboard's input; leave at once
    # rather than through an interpreter shutdown that would wait for it.
    os._exit(status if status >= 0 else 128 - status)


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        print("usage: relay.py SPEC -- COMMAND ...", file=sys.stderr)
        return 2
    return run_fault_relay(argv[1], argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
