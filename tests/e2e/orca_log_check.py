#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What Orca would have spoken, from its debug log: each of the fifteen controls by a name of its
own as the Tab key reaches it, DVD-R chosen by typing "b", a pause and "d", and the new result
announced once after a value is typed, while the focus stays in the field.

Usage: orca_log_check.py ORCA-DEBUG-LOG TYPED-AT EXPECTED-RESULT
TYPED-AT: when the value was typed, HH:MM:SS.fraction, as the log's times are."""
import re
import sys

# In tab order, as Orca speaks each control's label as it gets the focus.
CONTROLS = [
    "Тип диска:",
    "Продолжительность, Часы",
    "Продолжительность, Минуты",
    "Продолжительность, Секунды",
    "Битрейт аудио",
    "Битрейт аудио, Kbps",
    "Объем в мегабайтах",
    "Начало титров, Часы",
    "Начало титров, Минуты",
    "Начало титров, Секунды",
    "Битрейт титров",
    "Битрейт титров, Kbps",
    "Служебные данные (overhead, kbps)",
    "Битрейт видео",
    "Объем в байтах",
]
SPOKEN = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: |\{|$)")


def label_of(said):
    """The control whose label an utterance is: Orca says "<label> text." of a field."""
    for name in CONTROLS:
        if said in (name, name + ".") or said.startswith(name + " "):
            return name
    return None


def main():
    log, typed_at, expected = sys.argv[1], sys.argv[2], sys.argv[3]
    before_typing, after_typing = [], []
    for line in open(log, encoding="utf-8", errors="replace"):
        found = SPOKEN.search(line)
        if found:
            at, said = found.groups()
            (before_typing if at < typed_at else after_typing).append(said)
    problems = []

    # What Orca names each control by as the Tab key gives it the focus (it may say the value
    # first): the first utterance after the Tab that is a control's label.
    reached = []
    for i, said in enumerate(before_typing):
        if said.strip() != "tab":
            continue
        following = before_typing[i + 1:]
        end = next((j for j, later in enumerate(following) if later.strip() == "tab"), len(following))
        labels = [label_of(later) for later in following[:end] if label_of(later)]
        reached.append(labels[0] if labels else f"(no label in {following[:end]})")
    if reached[:15] != CONTROLS[1:] + CONTROLS[:1]:
        problems.append(f"Tab through the window named {reached[:15]}")

    chosen = [said for said in before_typing if said.startswith("DVD-R")]
    if not chosen or not chosen[-1].startswith("DVD-R (4.37"):
        problems.append(f"type-to-find after a pause chose {chosen or 'nothing spoken'}")

    announced = [said for said in after_typing if said.startswith("notification ")]
    if announced != [f"notification Битрейт видео {expected}."]:
        problems.append(f"the new result was announced as {announced}, expected {expected}")
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
