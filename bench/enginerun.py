"""Shared pieces of the speed scripts: an engine process whose output lines
are stamped with the wall clock as they arrive, and the summary of a set of
ratios (median with its spread)."""
import os
import select
import signal
import subprocess
import time


class Engine:
    """A fresh engine process. Every line of its standard output (standard
    error shares the pipe) is kept with the time.perf_counter() at which it
    arrived, so a count the engine prints and the wall time belong to the
    same instant."""

    def __init__(self, command, cwd=None):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, cwd=cwd, bufsize=0)
        self.pending = b""
        self.lines = []  # (arrival time, text)
        self.stamp = time.perf_counter()

    def send(self, *lines):
        """Writes the lines; returns the time just after the write."""
        self.proc.stdin.write(("".join(line + "\n" for line in lines)).encode())
        self.proc.stdin.flush()
        return time.perf_counter()

    def read_until(self, predicate, deadline):
        """Reads lines until one satisfies predicate (returns (time, text)) or
        the perf_counter deadline passes (returns None). Each line is stamped
        when the read that completed it returned."""
        fd = self.proc.stdout.fileno()
        while True:
            while b"\n" in self.pending:
                raw, self.pending = self.pending.split(b"\n", 1)
                entry = (self.stamp, raw.decode(errors="replace").rstrip("\r"))
                self.lines.append(entry)
                if predicate(entry[1]):
                    return entry
            left = deadline - time.perf_counter()
            if left <= 0:
                return None
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                return None
            chunk = os.read(fd, 65536)
            self.stamp = time.perf_counter()
            if not chunk:
                return None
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


def quantile(values, q):
    """Linear-interpolated quantile of a non-empty list."""
    v = sorted(values)
    if len(v) == 1:
        return v[0]
    pos = q * (len(v) - 1)
    low = int(pos)
    high = min(low + 1, len(v) - 1)
    return v[low] + (v[high] - v[low]) * (pos - low)


def summary(values):
    """'median M (quartiles Q1-Q3, range LO-HI, n N)'."""
    return "median %.3f (quartiles %.3f-%.3f, range %.3f-%.3f, n %d)" % (
        quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75), min(values), max(values), len(values))
