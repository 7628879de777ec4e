#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""include_layers.py SOURCE_DIR [--dot]

Reads every #include of the program's own sources and checks that each part includes only the
parts beneath it, so that the arrows point one way and no cycle forms:

  app/calc -> plan -> {core, media};  app/encode -> app/calc;  ui -> plan;  settings -> core;
  disc, the Blu-ray writer, stands on the standard library alone

With --dot, prints the parts and their arrows as a Graphviz drawing instead."""
import pathlib
import re
import sys

# Each part and the parts it may include. What is not listed may not be included.
ALLOWED = {
    "core": set(),
    "media": set(),
    "disc": set(),
    "settings": {"core"},
    "plan": {"core", "media"},
    "ui": {"core", "media", "plan"},
    "ui/qt": {"ui", "core", "media", "plan", "settings"},
    "ui/win32": {"ui", "core", "media", "plan", "settings"},
    "app/shared": set(),
    "app/calc": {"plan", "core", "media", "app/shared"},
    "app/encode": {"app/calc", "plan", "core", "media", "app/shared"},
    "app/qt": {"ui/qt", "ui", "core", "media", "settings", "app/shared"},
    "app/win32": {"ui/win32", "ui", "core", "media", "settings", "app/shared"},
}
# Headers of a library that a part may not reach, whatever its arrows.
FORBIDDEN = {
    "plan": [r"^CLI/", r"^orvelane/form1\.h$", r"^Q", r"^windows\.h$"],
    "core": [r"^CLI/", r"^Q", r"^windows\.h$", r"^libav"],
    "media": [r"^CLI/", r"^Q"],
    "disc": [r"^CLI/", r"^Q", r"^windows\.h$", r"^libav"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def part_of_file(path):
    parts = path.parts
    if parts[0] in ("core", "media", "disc", "settings", "plan"):
        return parts[0]
    if parts[0] == "ui":
        return "ui/" + parts[1] if parts[1] in ("qt", "win32") else "ui"
    if parts[0] == "app" and len(parts) > 2:
        return "app/" + parts[1]
    return None


def part_of_include(header):
    if not header.startswith("orvelane/"):
        return None
    folder = header.split("/")[1]
    if folder == "ui" and header.split("/")[2] in ("qt", "win32"):
        return "ui/" + header.split("/")[2]
    return {
        "media": "media",
        "disc": "disc",
        "settings": "settings",
        "plan": "plan",
        "ui": "ui",
        "calc": "app/calc",
        "program": "app/shared",
    }.get(folder, "core" if header.count("/") == 1 else None)


def main():
    root = pathlib.Path(sys.argv[1])
    arrows, problems = set(), []
    for path in sorted(root.glob("**/*")):
        relative = path.relative_to(root)
        if path.suffix not in (".h", ".cpp", ".in") or relative.parts[0] == "build":
            continue
        part = part_of_file(relative)
        if part is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(2)
            for pattern in FORBIDDEN.get(part, []):
                if re.search(pattern, header):
                    problems.append(f"{relative}:{number}: {part} may not include {header}")
            target = part_of_include(header)
            if target is None or target == part:
                continue
            arrows.add((part, target))
            if target not in ALLOWED[part]:
                problems.append(f"{relative}:{number}: {part} may not include {target} ({header})")
    if "--dot" in sys.argv:
        print("digraph includes {\n  rankdir=TB;")
        for source, target in sorted(arrows):
            print(f'  "{source}" -> "{target}";')
        print("}")
        return 0
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(arrows)} arrows between {len(ALLOWED)} parts, each pointing down")
    return 1 if problems else 0


sys.exit(main())
