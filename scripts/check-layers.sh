#!/usr/bin/env bash
# Fails when a library includes a header of a library on a higher layer, or of
# another library of its own layer that is not listed on the same line of
# scripts/layers.txt. Lists each offending "file:line include". Every source
# under lib/ and app/ must belong to a listed folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
exec python3 - "$@" <<'PY'
import os
import re
import sys

layer_of = {}  # folder -> line index of its layer
for index, raw in enumerate(open("scripts/layers.txt", encoding="utf-8")):
    line = raw.split("#", 1)[0].split()
    for folder in line:
        layer_of[folder.rstrip("/")] = index


def owner(path):
    """The longest listed folder holding path, or None."""
    best = None
    for folder in layer_of:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def header_path(name):
    """Where an include of "kiv/..." lives: app/ holds kiv/tessor, lib/ the rest."""
    for base in ("app/", "lib/"):
        if os.path.exists(base + name):
            return base + name
    return ("app/" if name.startswith("kiv/tessor/") else "lib/") + name


include_re = re.compile(r'^\s*#\s*include\s*[<"](kiv/[^">]+)[">]')
exempt_re = re.compile(r"/(test|test_helpers)/")
problems = []
for top in ("lib", "app"):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl", ".tpp")):
                continue
            path = os.path.join(dirpath, name)
            if exempt_re.search("/" + path):
                continue
            src = owner(path)
            if src is None:
                problems.append(f"{path}: not in any layer of scripts/layers.txt")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = include_re.match(text)
                    if not m:
                        continue
                    dst = owner(header_path(m.group(1)))
                    if dst is None or dst == src:
                        continue
                    if layer_of[dst] > layer_of[src]:
                        problems.append(f"{path}:{number} {m.group(1)} (upward: {src} includes {dst})")

for p in problems:
    print(p)
if problems:
    print(f"check-layers: {len(problems)} offending include(s)", file=sys.stderr)
    sys.exit(1)
print("check-layers: no upward include")
PY
