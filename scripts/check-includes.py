#!/usr/bin/env python3
"""Fails when a quoted project include climbs a floor or goes sideways.

Every dependency points down: a file includes its own subsystem and the
floors below it. Test code (a subsystem's tests/, bench/ and the fuzzers in
them) may also include the shared test support in testing/; shipped code may
include neither testing/ nor any tests/ or bench/ folder.

  scripts/check-includes.py          # prints each climbing include; exit 1 if any
"""
import os
import re
import subprocess
import sys

# The floors, written once: each subsystem and what it may include besides itself.
FLOORS = {
    "foundation": [],
    "testing": ["foundation"],
    "image": ["foundation"],
    "ui/core": ["foundation", "image"],
    "ui/controls": ["foundation", "image", "ui/core"],
    "capture": ["foundation", "image", "ui/core", "ui/controls"],
    "host": ["foundation", "image"],
}
TEST_SUPPORT = "testing"
SOURCE = re.compile(r"\.(c|cc|cpp|h|hh|hpp|inl|rc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def subsystem_of(path):
    """The subsystem a repository path belongs to (longest prefix), or None."""
    best = None
    for name in FLOORS:
        if (path == name or path.startswith(name + "/")) and (best is None or len(name) > len(best)):
            best = name
    return best


def is_test_code(path):
    return "/tests/" in path or "/bench/" in path


def resolve(root, includer, target):
    """The repository path an include names (beside the includer first, then
    from the root, as the build's include path has it), or None when it is no
    project file (a dependency's header)."""
    for base in (os.path.dirname(includer), ""):
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def violations(root):
    files = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                           check=True, capture_output=True, text=True).stdout.split()
    for path in files:
        if not SOURCE.search(path):
            continue
        own = subsystem_of(path)
        if own is None:
            continue
        test_code = is_test_code(path) or own == TEST_SUPPORT
        allowed = {own, *FLOORS[own]} | ({TEST_SUPPORT} if test_code else set())
        try:
            text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        except FileNotFoundError:  # deleted in the work tree, not yet in the index
            continue
        for match in INCLUDE.finditer(text):
            target = resolve(root, path, match.group(1))
            if target is None:
                continue
            line = text.count("\n", 0, match.start()) + 1
            theirs = subsystem_of(target)
            if theirs is not None and theirs not in allowed:
                yield f"{path}:{line}: includes {target} ({own} may not include {theirs})"
            elif not test_code and is_test_code(target):
                yield f"{path}:{line}: includes test code {target}"


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    found = list(violations(root))
    for v in found:
        print(v)
    if found:
        print(f"check-includes: {len(found)} include(s) against the floors", file=sys.stderr)
        return 1
    print("check-includes: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
