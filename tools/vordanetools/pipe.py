"""An engine process talked to line by line through pipes.

Every line of its standard output is kept with the time.perf_counter() at
which the read that completed it returned, so that a count the engine
prints and the wall time belong to the same instant (the speed scripts),
and a reader can wait for a line with a deadline (selfplay).
"""

import os
import select
import signal
import subprocess
import time


class EnginePipe:
    """One engine process. stderr is "stdout" (shares the pipe) or "devnull"."""

    def __init__(self, command, cwd=None, stderr="stdout"):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT if stderr == "stdout" else subprocess.DEVNULL,
                                     cwd=cwd, bufsize=0)
        self.pending = b""
        self.lines = []      # (arrival time, text) of every line so far
        self.ended = False   # the engine has closed its output
        self.stamp = time.perf_counter()

    def send(self, *lines):
        """Writes the lines; returns the time just after the write.
        Raises BrokenPipeError when the engine has closed its input."""
        self.proc.stdin.write(("".join(line + "\n" for line in lines)).encode())
        self.proc.stdin.flush()
        return time.perf_counter()

    def close_input(self):
        try:
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass

    def _take_line(self):
        if b"\n" in self.pending:
            raw, self.pending = self.pending.split(b"\n", 1)
        elif self.ended and self.pending:
            raw, self.pending = self.pending, b""
        else:
            return None
        entry = (self.stamp, raw.decode("utf-8", errors="replace").rstrip("\r"))
        self.lines.append(entry)
        return entry

    def read_until(self, predicate, deadline):
        """Reads lines until one satisfies predicate (returns (time, text)) or
        the perf_counter deadline passes or the output ends (returns None)."""
        fd = self.proc.stdout.fileno()
        while True:
            entry = self._take_line()
            while entry is not None:
                if predicate(entry[1]):
                    return entry
                entry = self._take_line()
            if self.ended:
                return None
            left = deadline - time.perf_counter()
            if left <= 0:
                return None
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                return None
            chunk = os.read(fd, 65536)
            self.stamp = time.perf_counter()
            if not chunk:
                self.ended = True
            self.pending += chunk

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                stream.close()
            except OSError:
                pass
