#!/usr/bin/python3
"""Compares the occurrences khal lists with the program's agenda.

khal_vs_agenda.py KHAL_LIST AGENDA_JSON

KHAL_LIST holds khal's `list --format "{start} {title}"` lines ("2026-03-02 09:00 Pills"; other
lines are ignored); the agenda's reminder occurrences are read on the local clock (TZ) the same way.
Prints what differs; exit status 1 when anything does, or when there is nothing to compare.
"""
import json
import re
import sys
from datetime import datetime

line = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d) (.*)$")


def main():
    listed = sorted(m.groups() for m in map(line.match, open(sys.argv[1], encoding="utf-8")) if m)
    listed = sorted((when, title.rstrip("\n")) for when, title in listed)
    agenda = sorted((datetime.fromtimestamp(e["due_epoch"]).strftime("%Y-%m-%d %H:%M"), e["text"])
                    for e in json.load(open(sys.argv[2], encoding="utf-8")) if e["reminder"] > 0)
    if listed == agenda and agenda:
        print("%d occurrences agree" % len(agenda))
        return 0
    for o in sorted(set(listed) - set(agenda)):
        print("only in khal: %s %s" % o)
    for o in sorted(set(agenda) - set(listed)):
        print("only in the agenda: %s %s" % o)
    if not agenda:
        print("nothing to compare")
    return 1


if __name__ == "__main__":
    sys.exit(main())
