#!/usr/bin/python3
"""Compares the program's iCalendar export, expanded by independent libraries, with its agenda.

ics_vs_agenda.py ICS AGENDA_JSON FROM_EPOCH DAYS
ics_vs_agenda.py --occurrences LIST [--repeated-second] AGENDA_JSON FROM_EPOCH DAYS

The export is parsed with icalendar; each event's RRULE (and RDATE, less EXDATE) is expanded with
dateutil in the event's local wall time, and each local reading is placed on the time line by
zoneinfo (a reading the clocks skip takes the offset before the change, a repeated one its first
occurrence, as RFC 5545 says). With --occurrences, another calendar program did the expanding:
LIST has one occurrence a line, its start (seconds since the epoch, or ISO 8601 with an offset)
and its summary after one blank; a line repeated (an event shown on each day it spans) counts
once. With --repeated-second (for a program that keeps local readings only, and so places a
reading the clocks repeat at its second occurrence, not the first as RFC 5545 says), an agenda
occurrence at such a reading, in the zone TZ names, is expected at the second. Every occurrence from FROM_EPOCH for DAYS days, as (moment, summary), must be exactly the
agenda's reminder occurrences. Prints what differs; exit status 1 when anything does.
"""
import json
import os
import re
import sys
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import icalendar
from dateutil.rrule import rrulestr


def local(stamp):
    return datetime.strptime(stamp, "%Y%m%dT%H%M%S")


def stamps(prop):
    """The local readings of an RDATE or EXDATE property, given once or more."""
    props = prop if isinstance(prop, list) else [prop] if prop is not None else []
    return [local(s) for p in props for s in p.to_ical().decode().split(",")]


def listed(list_path, start, end):
    found = set()
    for line in open(list_path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip():
            continue
        when, _, summary = line.partition(" ")
        moment = int(when) if when.lstrip("-").isdigit() else int(datetime.strptime(when, "%Y-%m-%dT%H:%M:%S%z").timestamp())
        if start <= moment < end.timestamp():
            found.add((moment, summary))
    return sorted(found)


def occurrences(ics_path, start, end):
    cal = icalendar.Calendar.from_ical(open(ics_path, "rb").read())
    found = []
    for ev in cal.walk("VEVENT"):
        prop = ev["DTSTART"]
        written = prop.to_ical().decode()
        zone = ZoneInfo("UTC") if written.endswith("Z") else ZoneInfo(prop.params["TZID"])
        first = local(written.rstrip("Z"))
        readings = [first]
        if "RRULE" in ev:
            text = ev["RRULE"].to_ical().decode()
            # The rule is expanded in wall time: an UNTIL in UTC becomes the zone's reading of it.
            until = re.search(r"UNTIL=(\d{8}T\d{6})Z", text)
            if until:
                moment = local(until.group(1)).replace(tzinfo=ZoneInfo("UTC")).astimezone(zone)
                text = text.replace(until.group(0), "UNTIL=" + moment.strftime("%Y%m%dT%H%M%S"))
            rule = rrulestr(text, dtstart=first)
            readings = list(rule.between(first - timedelta(seconds=1), end.replace(tzinfo=None) + timedelta(days=2),
                                         inc=True))
            if first not in readings:
                readings.insert(0, first)  # DTSTART is always the first instance
        readings += stamps(ev.get("RDATE"))
        excepted = set(stamps(ev.get("EXDATE")))
        readings = [r for r in readings if r not in excepted]
        summary = str(ev["SUMMARY"])
        for reading in readings:
            moment = int(reading.replace(tzinfo=zone, fold=0).timestamp())
            if start <= moment < end.timestamp():
                found.append((moment, summary))
    return sorted(found)


def second_reading(moment):
    """The later moment with the same wall reading in the local zone, or moment itself."""
    zone = ZoneInfo(os.environ["TZ"])
    wall = lambda m: datetime.fromtimestamp(m, zone).replace(tzinfo=None)
    for gap in (3600, 1800):
        if wall(moment + gap) == wall(moment):
            return moment + gap
    return moment


def main():
    args = sys.argv[1:]
    expand = occurrences
    if args[0] == "--occurrences":
        expand = listed
        args = args[1:]
    repeated_second = args[1] == "--repeated-second"
    if repeated_second:
        del args[1]
    path, agenda_path, start, days = args[0], args[1], int(args[2]), int(args[3])
    end = datetime.fromtimestamp(start, ZoneInfo("UTC")) + timedelta(days=days)
    calendar = expand(path, start, end)
    agenda = sorted((e["due_epoch"], e["text"]) for e in json.load(open(agenda_path)) if e["reminder"] > 0)
    if repeated_second:
        agenda = sorted((second_reading(m), t) for m, t in agenda)
    if calendar == agenda:
        print("%d occurrences agree" % len(agenda))
        return 0
    fmt = lambda o: "%s %s" % (datetime.fromtimestamp(o[0], ZoneInfo("UTC")).isoformat(), o[1])
    for o in sorted(set(calendar) - set(agenda)):
        print("only in the calendar: " + fmt(o))
    for o in sorted(set(agenda) - set(calendar)):
        print("only in the agenda:   " + fmt(o))
    print("calendar %d, agenda %d occurrences" % (len(calendar), len(agenda)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
