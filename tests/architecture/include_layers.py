#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""include_layers.py SOURCE_DIR [--dot]

Reads every #include of the program's own sources and checks that the arrows point one way:

  app/* -> {ui, encoder, report, app/shared} -> plan -> {core, media, disc};  settings -> core;
  disc, the discs' own formats, stands on the standard library alone

- each part includes only the parts beneath it;
- no program includes another's headers, whether by the library's path or by a private one's
  name: what two programs share is a library (app/shared, report, encoder);
- inside a part, no file includes one that includes it back, through any chain: a unit (a header
  and its source) never depends on a unit that depends on it.

With --dot, prints the parts and their arrows as a Graphviz drawing instead."""
import collections
import pathlib
import re
import sys

# Each part and the parts it may include. What is not listed may not be included.
ALLOWED = {
    "core": set(),
    "media": set(),
    "disc": set(),
    "settings": {"core"},
    "plan": {"core", "media", "disc"},
    "report": {"plan", "core", "media"},
    "encoder": {"report", "plan", "core", "media", "disc"},
    "ui": {"core", "media", "plan"},
    "ui/qt": {"ui", "core", "media", "plan", "settings"},
    "ui/win32": {"ui", "core", "media", "plan", "settings"},
    "app/shared": {"plan", "core", "media"},
    "app/calc": {"report", "plan", "core", "media", "app/shared"},
    "app/encode": {"encoder", "report", "plan", "core", "media", "app/shared"},
    "app/qt": {"ui/qt", "ui", "core", "media", "settings", "app/shared"},
    "app/win32": {"ui/win32", "ui", "core", "media", "settings", "app/shared"},
}
# Headers of a library that a part may not reach, whatever its arrows.
FORBIDDEN = {
    "plan": [r"^CLI/", r"^orvelane/form1\.h$", r"^Q", r"^windows\.h$"],
    "report": [r"^CLI/", r"^Q", r"^windows\.h$"],
    "encoder": [r"^CLI/", r"^Q"],
    "core": [r"^CLI/", r"^Q", r"^windows\.h$", r"^libav"],
    "media": [r"^CLI/", r"^Q"],
    "disc": [r"^CLI/", r"^Q", r"^windows\.h$", r"^libav"],
}
ROOMS = ("core", "media", "disc", "settings", "plan", "report", "encoder")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def part_of_file(path):
    parts = path.parts
    if parts[0] in ROOMS:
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
        "report": "report",
        "encoder": "encoder",
        "ui": "ui",
        "calc": "app/calc",
        "program": "app/shared",
    }.get(folder, "core" if header.count("/") == 1 else None)


def unit_cycles(edges):
    """Each cycle among a part's units, once, as a list of unit names."""
    found, seen, stack, on_stack = [], set(), [], set()

    def visit(unit):
        seen.add(unit)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(edges[unit]):
            if other in on_stack:
                found.append(stack[stack.index(other):] + [other])
            elif other not in seen:
                visit(other)
        stack.pop()
        on_stack.discard(unit)

    for unit in sorted(list(edges)):
        if unit not in seen:
            visit(unit)
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    sources = []
    for path in sorted(root.glob("**/*")):
        relative = path.relative_to(root)
        if path.suffix not in (".h", ".cpp", ".in") or relative.parts[0] in ("build", ".git"):
            continue
        part = part_of_file(relative)
        if part is not None:
            sources.append((relative, part))
    # Where each private header is: a header included by its name alone is found beside the file
    # that includes it, or it is another part's.
    by_name = collections.defaultdict(set)
    for relative, part in sources:
        by_name[relative.name].add((part, relative))
    arrows, problems = set(), []
    units = collections.defaultdict(lambda: collections.defaultdict(set))
    for relative, part in sources:
        for number, line in enumerate((root / relative).read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(2)
            for pattern in FORBIDDEN.get(part, []):
                if re.search(pattern, header):
                    problems.append(f"{relative}:{number}: {part} may not include {header}")
            target = part_of_include(header)
            if target is None and match.group(1) == '"':
                beside = relative.parent / header
                owners = {p for p, path in by_name[pathlib.Path(header).name] if path == beside}
                if not owners:
                    owners = {p for p, _ in by_name[pathlib.Path(header).name]}
                    if owners and part not in owners:
                        problems.append(f"{relative}:{number}: {part} may not include another "
                                        f"part's private header {header}")
                        continue
            included = [path for p, path in by_name[pathlib.Path(header).name] if p == part]
            for path in included:
                if path.stem != relative.stem:
                    units[part][relative.stem].add(path.stem)
            if target is None or target == part:
                continue
            arrows.add((part, target))
            if target not in ALLOWED[part]:
                problems.append(f"{relative}:{number}: {part} may not include {target} ({header})")
    for part, edges in sorted(units.items()):
        for cycle in unit_cycles(edges):
            problems.append(f"{part}: its units include each other: {' -> '.join(cycle)}")
    if "--dot" in sys.argv:
        print("digraph includes {\n  rankdir=TB;")
        for source, target in sorted(arrows):
            print(f'  "{source}" -> "{target}";')
        print("}")
        return 0
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(arrows)} arrows between {len(ALLOWED)} parts, each pointing down; "
              f"no part's units include each other")
    return 1 if problems else 0


sys.exit(main())
