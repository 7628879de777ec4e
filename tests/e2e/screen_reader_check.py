#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader finds in the running Orvelane window, through AT-SPI: every focusable
control named from the captions the window shows, each field tied to its label, the two read-only
fields read-only, and the result field holding the result; the window a frame with its title, and
the credit line a link that a screen reader can press, which opens the developer's page; no row
of a list with nothing chosen reported as focused.

Usage: screen_reader_check.py RESULT OPENED-FILE"""
import sys
import time

import pyatspi

EXPECTED = [  # in tab order: role, name, read-only
    ("list", "Тип диска:", False),
    ("text", "Продолжительность, Часы", False),
    ("text", "Продолжительность, Минуты", False),
    ("text", "Продолжительность, Секунды", False),
    ("list", "Битрейт аудио", False),
    ("text", "Битрейт аудио, Kbps", False),
    ("text", "Объем в мегабайтах", False),
    ("text", "Начало титров, Часы", False),
    ("text", "Начало титров, Минуты", False),
    ("text", "Начало титров, Секунды", False),
    ("list", "Битрейт титров", False),
    ("text", "Битрейт титров, Kbps", False),
    ("text", "Служебные данные (overhead, kbps)", False),
    ("text", "Битрейт видео", True),
    ("text", "Объем в байтах", True),
]


def application():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Orvelane":
                return app
        time.sleep(0.1)
    sys.exit("FAIL: no Orvelane application on the accessibility bus")


def focusable(node):
    """The focusable controls below node, in the order they stand, list items left out."""
    for child in node:
        if child.getRole() == pyatspi.ROLE_LIST_ITEM:
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSABLE):
            yield child
        else:
            yield from focusable(child)


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def all_below(node):
    for child in node:
        yield child
        yield from all_below(child)


def check_frame_and_link(app, opened_file, problems):
    top = app[0]
    if top.getRoleName() != "frame" or top.name != "Orvelane":
        problems.append(f"the window is a {top.getRoleName()} named '{top.name}'")
    links = [node for node in all_below(app) if node.getRoleName() == "link"]
    if [link.name for link in links] != ["Разработчик: Жуварнис"]:
        problems.append(f"links: {[link.name for link in links]}")
        return
    action = links[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        problems.append(f"the link's actions are {names}")
        return
    action.doAction(names.index("Press"))
    for _ in range(50):
        try:
            with open(opened_file, encoding="utf-8") as opened:
                if opened.read().strip():
                    break
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    else:
        problems.append("pressing the link opened no page")


def main():
    result = sys.argv[1]
    app = application()
    found = list(focusable(app))
    problems = []
    check_frame_and_link(app, sys.argv[2], problems)
    if len(found) != len(EXPECTED):
        problems.append(f"{len(found)} focusable controls, expected {len(EXPECTED)}")
    by_name = {node.name: node for node in found}
    for role, name, read_only in EXPECTED:
        node = by_name.get(name)
        if node is None:
            problems.append(f"no focusable control named '{name}'")
            continue
        if node.getRoleName() != role:
            problems.append(f"'{name}' is a {node.getRoleName()}, expected a {role}")
        if node.getState().contains(pyatspi.STATE_READ_ONLY) != read_only:
            problems.append(f"'{name}' is {'not ' if read_only else ''}read-only")
        if role == "text" and not labelled_by(node):
            problems.append(f"'{name}' is labelled by no label")
    names = [node.name for node in found]
    if len(set(names)) != len(names):
        problems.append(f"names shared by more than one control: {names}")
    # Orca 43 speaks a control by its labels where it has any (the names of the labels it is
    # labelled by, joined), and by its own name only where it has none.
    spoken = [" ".join(labelled_by(node)) or node.name for node in found]
    if len(set(spoken)) != len(spoken):
        problems.append(f"labels a screen reader speaks alike: {spoken}")
    # A list with nothing chosen has no focused row, which a screen reader would read as chosen.
    for name in ("Битрейт аудио", "Битрейт титров"):
        node = by_name.get(name)
        focused = [item.name for item in node or [] if item.getState().contains(pyatspi.STATE_FOCUSED)]
        if focused:
            problems.append(f"'{name}', with nothing chosen, reports {focused} as focused")
    shown = by_name.get("Битрейт видео")
    if shown is not None:
        text = shown.queryText().getText(0, -1)
        if text != result:
            problems.append(f"the result field reads '{text}', expected '{result}'")
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
