"""Where the project, its client programs and other programs are."""

import os
import shutil

PROJECT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def tools_dir():
    """The folder of the client programs Debian does not package (cutechess-cli,
    python-chess): $VORDANE_TOOLS_DIR, else ../shared/tools beside the project.
    CTest passes the folder CMake chose (tests/client_tools.cmake)."""
    return os.environ.get("VORDANE_TOOLS_DIR") or os.path.join(os.path.dirname(PROJECT), "shared", "tools")


def find_program(name):
    """Resolves a program name on PATH and in /usr/games; None if absent."""
    path = os.environ.get("PATH", os.defpath) + os.pathsep + "/usr/games"
    return shutil.which(name, path=path)
