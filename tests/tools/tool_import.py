"""Loads the project's Python tools for their tests: the package under
tools/, and the scripts without a .py ending (tools/xboard-match, ...) as
modules."""

import importlib.machinery
import importlib.util
import os
import sys

sys.dont_write_bytecode = True
PROJECT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
sys.path.insert(0, os.path.join(PROJECT, "tools"))


def load_script(relative):
    """The script at PROJECT/relative, loaded as a module (its main() not run)."""
    path = os.path.join(PROJECT, relative)
    name = os.path.basename(path).replace("-", "_")
    loader = importlib.machinery.SourceFileLoader(name, path)
    spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, os.path.dirname(path))
    loader.exec_module(module)
    return module
