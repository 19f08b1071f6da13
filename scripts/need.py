"""The Python side of scripts/need.sh: need() ends the program with status 1 when one of the
tools it is given is missing, need_modules() when one of the Python modules is, naming the
Debian package that brings it (scripts/deps.sh installs each of them). Both take names and
packages in pairs. A check that cannot run fails; it never passes by skipping."""
import importlib.util
import shutil
import sys


def _check(pairs, present):
    missing = False
    for name, package in zip(pairs[::2], pairs[1::2]):
        if not present(name):
            print(f"FAIL: {name} is missing: it comes with the Debian package {package}, "
                  "which scripts/deps.sh installs", file=sys.stderr)
            missing = True
    if missing:
        sys.exit(1)


def need(*pairs):
    _check(pairs, lambda tool: shutil.which(tool) is not None)


def need_modules(*pairs):
    _check(pairs, lambda module: importlib.util.find_spec(module) is not None)
