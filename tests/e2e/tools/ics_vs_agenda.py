#!/usr/bin/python3
"""Compares the program's iCalendar export, expanded by independent libraries, with its agenda.

ics_vs_agenda.py ICS AGENDA_JSON FROM_EPOCH DAYS

The export is parsed with icalendar; each event's RRULE (and RDATE) is expanded with dateutil in
the event's local wall time, and each local reading is placed on the time line by zoneinfo (a
reading the clocks skip takes the offset before the change, a repeated one its first occurrence,
as RFC 5545 says). Every occurrence from FROM_EPOCH for DAYS days, as (moment, summary), must be
exactly the agenda's reminder occurrences. Prints what differs; exit status 1 when anything does.
"""
import json
import sys
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import icalendar
from dateutil.rrule import rrulestr


def local(stamp):
    return datetime.strptime(stamp, "%Y%m%dT%H%M%S")


def occurrences(ics_path, start, end):
    cal = icalendar.Calendar.from_ical(open(ics_path, "rb").read())
    found = []
    for ev in cal.walk("VEVENT"):
        prop = ev["DTSTART"]
        zone = ZoneInfo(prop.params["TZID"])
        first = local(prop.to_ical().decode())
        readings = [first]
        if "RRULE" in ev:
            rule = rrulestr(ev["RRULE"].to_ical().decode(), dtstart=first)
            readings = list(rule.between(first - timedelta(seconds=1), end.replace(tzinfo=None) + timedelta(days=2),
                                         inc=True))
            if first not in readings:
                readings.insert(0, first)  # DTSTART is always the first instance
        rdates = ev.get("RDATE")
        for r in (rdates if isinstance(rdates, list) else [rdates] if rdates is not None else []):
            readings += [local(s) for s in r.to_ical().decode().split(",")]
        summary = str(ev["SUMMARY"])
        for reading in readings:
            moment = int(reading.replace(tzinfo=zone, fold=0).timestamp())
            if start <= moment < end.timestamp():
                found.append((moment, summary))
    return sorted(found)


def main():
    ics_path, agenda_path, start, days = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    end = datetime.fromtimestamp(start, ZoneInfo("UTC")) + timedelta(days=days)
    calendar = occurrences(ics_path, start, end)
    agenda = sorted((e["due_epoch"], e["text"]) for e in json.load(open(agenda_path)) if e["reminder"] > 0)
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
