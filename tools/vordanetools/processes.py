"""Process groups started and stopped as one.

Every program a tool starts (Xvfb, xboard and the engines xboard starts,
cutechess-cli) runs in a session of its own, so that stopping its group
stops whatever it started in turn.
"""

import os
import signal
import subprocess


def stop_group(proc, grace=3.0):
    """Ends the process group of proc: TERM, then KILL after grace seconds."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    # Children of the group may outlive its leader; end them as well.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass


class Supervisor:
    """Keeps track of every process group a tool starts and stops them."""

    def __init__(self):
        self.groups = []

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.groups.append(proc)
        return proc

    stop = staticmethod(stop_group)

    def stop_all(self):
        for proc in reversed(self.groups):
            stop_group(proc)
        self.groups = []
