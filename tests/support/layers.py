#!/usr/bin/env python3
"""Holds src/ to the order of the README's layout table: each folder's files include only
files of their own folder and of the folders listed before it. Prints every include that
reaches up, and fails with it; fails too when a folder of src/ is not in the table.
Usage: layers.py PROJECT_DIR"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
readme = (root / "README.md").read_text(encoding="utf-8")
# Rows of the layout table: "| `src/run` | ... |", in the order they stand.
order = re.findall(r"^\| `src/([a-z_/]+)` \|", readme, re.M)
if not order:
    sys.exit("no layout table in README.md")


def layer(relative):
    """The longest folder of the table that holds `relative`, a path under src/."""
    found = [f for f in order if relative == f or relative.startswith(f + "/")]
    return max(found, key=len) if found else None


faults = []
for path in sorted((root / "src").rglob("*")):
    if path.suffix not in (".h", ".cpp") or not path.is_file():
        continue
    relative = path.relative_to(root / "src").as_posix()
    mine = layer(relative.rsplit("/", 1)[0])
    if mine is None:
        faults.append(f"src/{relative}: its folder is not in the README's layout table")
        continue
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        included = re.match(r'#include "([^"]+/[^"]+)"', line)
        if not included:
            continue
        theirs = layer(included.group(1).rsplit("/", 1)[0])
        if theirs is not None and order.index(theirs) > order.index(mine):
            faults.append(f"src/{relative}:{number}: {mine} includes {included.group(1)}, "
                          f"of {theirs}, which stands above it")
print("\n".join(faults) if faults else f"{len(order)} layers, each including only those below")
sys.exit(1 if faults else 0)
