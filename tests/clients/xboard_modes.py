#!/usr/bin/env python3
"""xboard's Machine White and Machine Black with Vordane, in the real GUI.

Usage: xboard_modes.py ENGINE

Starts a private Xvfb and, for each case, xboard with its normal GUI and
Vordane as its only engine, opened in the given mode (-mode MachineWhite or
MachineBlack), from the start position or after a game loaded from a PGN
file; or in xboard's default mode, where the case plays like a user at the
keyboard (through the X server's XTEST extension): it types a move, waits
for the engine's answer and picks Machine White or Machine Black from the
menu by its key (Ctrl+W, Ctrl+B). The engine's moves are read from xboard's
debug log: after the last step the engine must make exactly the moves of
its side that the mode asks for (one, or none when the opponent is to move)
and then wait, at a clock of 10 s per 40 moves (a tenth of a second a move).
Prints one line per case and PASSED or FAILED; exit status 0 when every
case passed, 1 otherwise, 77 (with a SKIPPED line) when xboard, Xvfb or the
X libraries are missing.
"""

import ctypes
import ctypes.util

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from vordanetools.paths import find_program as find  # noqa: E402 (after the bytecode switch)
from vordanetools.processes import stop_group as stop  # noqa: E402
from vordanetools.xvfb import start_xvfb  # noqa: E402

SKIPPED = 77

# name, mode ("" for xboard's default), the moves of the loaded game (""
# for none), the keyboard steps (each followed by one move of the engine's
# but the last), the side whose moves the engine makes after the last step
# ("w" or "b", checked by the from-square when no step was typed), how many
# it makes before the opponent is to move.
CASES = (
    ("Machine White from the start position", "MachineWhite", "", (), "w", 1),
    ("Machine Black from the start position, 1. e4 typed", "MachineBlack", "", ("e2e4\n",), "b", 1),
    ("Machine White after 1. e4 e5 2. Nf3 Nc6", "MachineWhite", "1. e4 e5 2. Nf3 Nc6", (), "w", 1),
    ("Machine Black after 1. e4 e5 2. Nf3", "MachineBlack", "1. e4 e5 2. Nf3", (), "b", 1),
    ("a game against the engine: 1. e4 typed, then Machine White", "", "",
     ("e2e4\n", "^w"), "w", 1),
    ("Machine White, 1... h6 typed, then Machine Black", "", "",
     ("^w", "h7h6\n", "^b"), "b", 1),
)

ENGINE_MOVE = re.compile(r"^\d+ <first : move ([a-h][1-8])([a-h][1-8])[qrbn]?\s*$")
# xboard's own record of the ping it sends once the engine is set up.
PONG = re.compile(r"^\d+ <first : pong \d+\s*$")


class Keyboard:
    """Types on the X display through the XTEST extension."""

    def __init__(self, display):
        x11 = ctypes.util.find_library("X11")
        xtst = ctypes.util.find_library("Xtst")
        if not x11 or not xtst:
            raise OSError("libX11 or libXtst is not installed")
        self.x = ctypes.cdll.LoadLibrary(x11)
        self.t = ctypes.cdll.LoadLibrary(xtst)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        handle = self.x.XOpenDisplay(display.encode())
        if not handle:
            raise OSError("cannot open display %s" % display)
        self.d = ctypes.c_void_p(handle)

    def key(self, name, down):
        code = self.x.XKeysymToKeycode(self.d, ctypes.c_ulong(self.x.XStringToKeysym(name.encode())))
        self.t.XTestFakeKeyEvent(self.d, code, down, 0)
        self.x.XFlush(self.d)

    def type(self, text):
        """Types text; "^c" is Ctrl+c, a newline is Return. With no window
        manager the keys go to the window under the pointer: the board's."""
        self.t.XTestFakeMotionEvent(self.d, 0, 200, 300, 0)
        self.x.XFlush(self.d)
        time.sleep(0.3)
        i = 0
        while i < len(text):
            held = []
            if text[i] == "^":
                held, i = ["Control_L"], i + 1
            name = "Return" if text[i] == "\n" else text[i]
            for m in held:
                self.key(m, 1)
            self.key(name, 1)
            self.key(name, 0)
            for m in held:
                self.key(m, 0)
            time.sleep(0.15)
            i += 1


def log_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as handle:
            return handle.read().splitlines()
    except FileNotFoundError:
        return []


def engine_moves(debug):
    return [(m.group(1), m.group(2)) for m in map(ENGINE_MOVE.match, log_lines(debug)) if m]


def run_case(xboard, display, keyboard, engine, work, case):
    """Runs one case; returns (passed, description)."""
    name, mode, moves, steps, side, expected = case
    os.makedirs(os.path.join(work, "engine"))
    os.makedirs(os.path.join(work, "home"))
    debug = os.path.join(work, "xboard.debug")
    args = [xboard, "-fcp", engine, "-fd", os.path.join(work, "engine"),
            "-mps", "40", "-tc", "0:10", "-x", "0", "-y", "0", "-boardSize", "medium",
            "-settingsFile", os.path.join(work, "xboard.rc"), "-saveSettingsOnExit", "false",
            "-debug", "-nameOfDebugFile", debug]
    if mode:
        args += ["-mode", mode]
    if moves:
        game = os.path.join(work, "game.pgn")
        with open(game, "w", encoding="utf-8") as handle:
            handle.write('[Event "t"]\n[White "a"]\n[Black "b"]\n[Result "*"]\n\n%s *\n' % moves)
        args += ["-loadGameFile", game, "-timeDelay", "0"]
    env = dict(os.environ, DISPLAY=display, HOME=os.path.join(work, "home"))
    with open(os.path.join(work, "xboard.out"), "wb") as out:
        proc = subprocess.Popen(args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        # The engine is set up when it has answered xboard's pings (one per
        # new game: two with a loaded game); then it has 3 s to make its
        # moves, thirty times its budget, and more would show in that time.
        pings = 2 if moves else 1
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and proc.poll() is None:
            if sum(1 for line in log_lines(debug) if PONG.match(line)) >= pings:
                break
            time.sleep(0.1)
        else:
            return False, "%s: xboard did not set the engine up (log in %s)" % (name, work)
        time.sleep(0.5)
        before = 0
        for number, step in enumerate(steps):
            before = len(engine_moves(debug))
            keyboard.type(step)
            if number == len(steps) - 1:
                break
            deadline = time.monotonic() + 15
            while len(engine_moves(debug)) == before and time.monotonic() < deadline:
                time.sleep(0.1)
            if len(engine_moves(debug)) == before:
                return False, "%s: no move of the engine's after %r (log in %s)" % (name, step, work)
            time.sleep(0.5)
        time.sleep(3)
    finally:
        stop(proc)
    made = engine_moves(debug)[before:]
    own_ranks = "12" if side == "w" else "78"
    text = " ".join(a + b for a, b in made) or "none"
    if len(made) != expected:
        return False, "%s: the engine made %d moves (%s), expected %d" % (name, len(made), text,
                                                                          expected)
    if not steps and any(start[1] not in own_ranks for start, _ in made):
        return False, "%s: a move of the wrong side: %s" % (name, text)
    return True, "%s: %s" % (name, text)


def main(argv):
    if len(argv) != 2 or not os.access(argv[1], os.X_OK):
        print("usage: xboard_modes.py ENGINE", file=sys.stderr)
        return 2
    engine = os.path.abspath(argv[1])
    xboard, xvfb = find("xboard"), find("Xvfb")
    for what, path in (("xboard", xboard), ("Xvfb", xvfb)):
        if not path:
            print("SKIPPED: %s is not installed" % what)
            return SKIPPED
    root = tempfile.mkdtemp(prefix="xboard-modes.")
    server, display = start_xvfb(xvfb, screen="1280x800x24")
    failed = False
    try:
        try:
            keyboard = Keyboard(display)
        except OSError as error:
            print("SKIPPED: %s" % error)
            shutil.rmtree(root, ignore_errors=True)
            return SKIPPED
        for number, case in enumerate(CASES, 1):
            passed, description = run_case(xboard, display, keyboard, engine,
                                           os.path.join(root, "case-%d" % number), case)
            print(("ok    " if passed else "FAIL  ") + description, flush=True)
            failed |= not passed
    finally:
        stop(server)
    if failed:
        print("logs kept in %s\nFAILED" % root)
        return 1
    shutil.rmtree(root, ignore_errors=True)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
