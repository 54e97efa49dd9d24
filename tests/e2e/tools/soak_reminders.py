#!/usr/bin/python3
"""soak_reminders.py plan ZONE CHANGE_DATE T0
       The soak's recurring reminders around a daylight-saving change (CHANGE_DATE, a Sunday):
       one line each, "NAME FREQUENCY MONTH DAY HOUR MINUTE FIRST", FIRST being the first
       occurrence after T0 (epoch seconds), as make_settings takes them.
   soak_reminders.py snapshot ZONE PLAN DUMP [MARKS T0]
       A dump (make_settings --dump) taken after a SIGKILL: exit 0 when every planned reminder is
       there, enabled, at one of its own occurrences. Prints "NAME STORED" for each. With MARKS
       (given when the killed program had just written the settings file), each occurrence after
       T0 that the file has moved past but that has no launch yet is printed as
       "EXCUSE NAME TIME": lost between the write and the launch, as the dispatch means it to be
       (a crash never fires a reminder twice).
   soak_reminders.py check ZONE PLAN MARKS DUMP T0 ORIGIN RATE END MAXDELAY [EXCUSED]
       The whole run: the marker lines (one per launch, argv=[NAME], time=real epoch seconds;
       faked = T0 + (real - ORIGIN) * RATE) against the occurrences in (T0, END]. Each fire must
       belong to an occurrence at most MAXDELAY faked seconds before it, no occurrence may fire
       twice, each occurrence up to END - MAXDELAY must have fired (unless EXCUSED lists it as
       lost to a SIGKILL between the settings write and the launch), and the final DUMP must hold
       each reminder at its first occurrence after the last one that fired.
An occurrence is the reading HOUR:MINUTE on a date in ZONE; a reading the clocks skip is taken
with the offset before the change (an hour later), one that occurs twice is the first."""
import datetime
import re
import sys
from zoneinfo import ZoneInfo

DAY = datetime.timedelta(days=1)


def sunday_based(d):  # 1 = Sunday ... 7 = Saturday
    return (d.weekday() + 1) % 7 + 1


def days_in_month(y, m):
    nxt = datetime.date(y + (m == 12), m % 12 + 1, 1)
    return (nxt - datetime.date(y, m, 1)).days


def occurrences(zone, freq, month, day, hour, minute, t_from, t_to):
    """Every occurrence in [t_from, t_to] (epoch seconds)."""
    z = ZoneInfo(zone)
    d = datetime.datetime.fromtimestamp(t_from, z).date() - DAY
    last = datetime.datetime.fromtimestamp(t_to, z).date() + DAY
    out = []
    while d <= last:
        if freq == "daily":
            hit = True
        elif freq == "weekly":
            hit = sunday_based(d) == day
        elif freq == "monthly":
            hit = d.day == min(day, days_in_month(d.year, d.month))
        elif freq == "yearly":
            hit = (d.month, d.day) == (month, day)
        else:
            raise SystemExit("soak_reminders: unknown frequency %s" % freq)
        if hit:
            t = int(datetime.datetime(d.year, d.month, d.day, hour, minute, tzinfo=z, fold=0).timestamp())
            if t_from <= t <= t_to:
                out.append(t)
        d += DAY
    return out


def read_plan(path):
    plan = []
    with open(path) as f:
        for line in f:
            name, freq, month, day, hour, minute, first = line.split()
            plan.append((name, freq, int(month), int(day), int(hour), int(minute), int(first)))
    return plan


def read_dump(path):
    """name -> (enabled, stored time) for the reminders that launch a program, and the count."""
    got = {}
    count = None
    with open(path) as f:
        for line in f:
            if line.startswith("reminders "):
                count = int(line.split()[1])
                continue
            m = re.search(r" enabled=(\d) .* time=(-?\d+) .* program=\[[^]]* (\S+)\] lines=", line)
            if m:
                got[m.group(3)] = (int(m.group(1)), int(m.group(2)))
    return count, got


def local(zone, t):
    return datetime.datetime.fromtimestamp(t, ZoneInfo(zone)).strftime("%a %Y-%m-%d %H:%M %Z")


def plan_cmd(zone, change, t0):
    c = datetime.date.fromisoformat(change)
    rows = [
        ("daily-2345", "daily", 1, 1, 23, 45),
        ("daily-0130", "daily", 1, 1, 1, 30),
        ("daily-0230", "daily", 1, 1, 2, 30),
        ("daily-0330", "daily", 1, 1, 3, 30),
        ("weekly-sun-0230", "weekly", 1, sunday_based(c), 2, 30),
        ("weekly-mon-0100", "weekly", 1, sunday_based(c + DAY), 1, 0),
        ("monthly-0215", "monthly", 1, c.day, 2, 15),
        ("yearly-0145", "yearly", c.month, c.day, 1, 45),
    ]
    for name, freq, month, day, hour, minute in rows:
        first = occurrences(zone, freq, month, day, hour, minute, t0 + 1, t0 + 400 * 86400)[0]
        print(name, freq, month, day, hour, minute, first)
    return 0


def snapshot_cmd(zone, plan_path, dump_path, marks=None, t0=0):
    plan = read_plan(plan_path)
    _, got = read_dump(dump_path)
    launched = {}
    if marks:
        try:
            with open(marks) as f:
                for line in f:
                    m = re.search(r" argv=\[(\S+)\] end$", line)
                    if m:
                        launched[m.group(1)] = launched.get(m.group(1), 0) + 1
        except FileNotFoundError:
            pass
    bad = 0
    for name, freq, month, day, hour, minute, first in plan:
        if name not in got:
            print("%s: missing from the settings file" % name)
            bad += 1
            continue
        enabled, stored = got[name]
        ok = enabled == 1 and stored in occurrences(zone, freq, month, day, hour, minute, stored, stored)
        print("%s %s%s" % (name, local(zone, stored), "" if ok else "  <- not one of its occurrences"))
        bad += 0 if ok else 1
        if marks:
            passed = occurrences(zone, freq, month, day, hour, minute, t0 + 1, stored - 1)
            for o in passed[launched.get(name, 0):]:
                print("EXCUSE %s %d" % (name, o))
    return 1 if bad else 0


def check_cmd(zone, plan_path, marks, dump_path, t0, origin, rate, end, maxdelay, excused_path=None):
    plan = read_plan(plan_path)
    excused = set()
    if excused_path:
        with open(excused_path) as f:
            for line in f:
                name, t = line.split()
                excused.add((name, int(t)))
    fires = {}
    with open(marks) as f:
        for line in f:
            m = re.search(r" time=(\d+) argc=1 argv=\[(\S+)\] end$", line)
            if not m:
                print("not a marker line: %s" % line.rstrip())
                return 1
            # The marker's clock is real and whole seconds: the middle of its second, faked.
            fake = t0 + (int(m.group(1)) + 0.5 - origin) * rate
            fires.setdefault(m.group(2), []).append(fake)
    _, got = read_dump(dump_path)
    bad = 0
    total = 0
    for name, freq, month, day, hour, minute, first in plan:
        occ = occurrences(zone, freq, month, day, hour, minute, t0 + 1, end + 400 * 86400)
        claimed = {}
        for f in sorted(fires.get(name, [])):
            # the marker's second: half a real second either way
            cands = [o for o in occ if o <= f + rate / 2]
            o = cands[-1] if cands else None
            if o is None or f - o > maxdelay + rate / 2:
                print("%s: fired at %s, at no occurrence of its own" % (name, local(zone, int(f))))
                bad += 1
                continue
            if o in claimed:
                print("%s: the occurrence %s fired twice (at %s and %s)"
                      % (name, local(zone, o), local(zone, int(claimed[o])), local(zone, int(f))))
                bad += 1
                continue
            claimed[o] = f
        for o in occ:
            if o > end:
                break
            if o in claimed:
                total += 1
                print("%s: %s fired %d faked min later" % (name, local(zone, o), (claimed[o] - o) // 60))
            elif (name, o) in excused:
                print("%s: %s lost to a SIGKILL between the settings write and the launch" % (name, local(zone, o)))
            elif o <= end - maxdelay:
                print("%s: the occurrence %s never fired" % (name, local(zone, o)))
                bad += 1
        done = [o for o in occ if o in claimed or (name, o) in excused]
        want = next(o for o in occ if o > max(done + [t0]))
        if name not in got:
            print("%s: missing from the final settings file" % name)
            bad += 1
        elif got[name][1] != want:
            print("%s: stored next %s, want %s" % (name, local(zone, got[name][1]), local(zone, want)))
            bad += 1
    print("%d occurrences fired, %d faults" % (total, bad))
    return 1 if bad else 0


def main():
    a = sys.argv[1:]
    if len(a) == 4 and a[0] == "plan":
        return plan_cmd(a[1], a[2], int(a[3]))
    if len(a) == 4 and a[0] == "snapshot":
        return snapshot_cmd(a[1], a[2], a[3])
    if len(a) == 6 and a[0] == "snapshot":
        return snapshot_cmd(a[1], a[2], a[3], a[4], int(a[5]))
    if len(a) in (10, 11) and a[0] == "check":
        return check_cmd(a[1], a[2], a[3], a[4], int(a[5]), float(a[6]), float(a[7]), int(a[8]), float(a[9]),
                         a[10] if len(a) > 10 else None)
    sys.exit(__doc__)


sys.exit(main())
