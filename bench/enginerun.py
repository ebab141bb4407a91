"""Shared pieces of the speed scripts: an engine process whose output lines
are stamped with the wall clock as they arrive (tools/vordanetools/pipe.py),
and the summary of a set of ratios (median with its spread)."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from vordanetools.pipe import EnginePipe  # noqa: E402


# The engine over pipes, each output line stamped with perf_counter() as it
# arrives, shared with the other Python tools.
Engine = EnginePipe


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
