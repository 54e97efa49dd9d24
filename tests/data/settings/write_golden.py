#!/usr/bin/env python3
"""Writes the settings files the end-to-end tests start from, byte by byte from the layout.

The layout is written out here on its own, not through the program's reader and writer, so that a
fault in those shows as a difference from these files. Run once when a file is added; the files
are committed.

The layout, all numbers little-endian:
  string   a length byte (0xFF, then a 16-bit length, for 255 bytes or more), then the bytes
  moment   32-bit unsigned seconds since 1970 (0xFFFFFFFF: none)
  file     string "1.01"; string Big Event caption; moment Big Event;
           16-bit Show Weeks, Icon Border, DeskTop, reserved (2), Icon Date;
           three fonts (icon, background, time) of 50 bytes each: 16-bit height, width,
             escapement, orientation, weight; bytes italic, underline, strike-out, character
             set, output precision, clip precision, quality, pitch and family; 32 bytes of face
             name, zero-filled;
           32-bit colours 0x00BBGGRR: icon border, icon back, icon text, display text;
           16-bit reminder count, then the reminders
  reminder string program, working directory, wave file;
           16-bit month, day, hour, minute, frequency (0 one time, 1 daily, 2 weekly, 3 monthly,
             4 yearly), enabled, pop-up, beep, play wave, launch, two reserved;
           moment due; 16-bit line count, then the message lines as strings
"""
import os
import struct
import sys


def string(text):
    data = text.encode("cp1252")
    if len(data) < 0xFF:
        return bytes([len(data)]) + data
    return b"\xff" + struct.pack("<H", len(data)) + data


def words(*values):
    return struct.pack("<%dh" % len(values), *values)


def moment(seconds):
    return struct.pack("<I", seconds)


def font():
    face = b"Courier".ljust(32, b"\0")
    # height -13, weight 400; output precision 1, clip precision 2, quality 1, fixed pitch | modern
    return words(-13, 0, 0, 0, 400) + bytes([0, 0, 0, 0, 1, 2, 1, 0x31]) + face


def rgb(r, g, b):
    return struct.pack("<I", r | g << 8 | b << 16)


def reminder(due, lines, month=1, day=1, hour=0, minute=0, frequency=0, enabled=1, popup=0, beep=0, wav=0,
             launch=0, program="", work_dir="", wav_file="", reserved=(0, 0)):
    return (string(program) + string(work_dir) + string(wav_file) +
            words(month, day, hour, minute, frequency, enabled, popup, beep, wav, launch, *reserved) +
            moment(due) + words(len(lines)) + b"".join(string(line) for line in lines))


def settings(caption="Varnolet Startup", big_event=1767225600, show_weeks=0, icon_border=1, desktop=0,
             icon_date=1, reminders=()):
    return (string("1.01") + string(caption) + moment(big_event) +
            words(show_weeks, icon_border, desktop, 2, icon_date) +
            font() * 3 + rgb(0, 0, 0) + rgb(200, 200, 200) + rgb(0, 0, 0) + rgb(0, 0, 0) +
            words(len(reminders)) + b"".join(reminders))


FILES = {
    # the defaults; the Big Event 1 January 2026 00:00:00 UTC
    "defaults.cfg": settings(),
    # the defaults with the desktop clock
    "desktop.cfg": settings(desktop=1),
    # "Old Times" on 4 December 2025 08:00:00 in Berlin (07:00 UTC)
    "old_times.cfg": settings(caption="Old Times", big_event=1764831600),
    # "New Year 2038" (1 January 2038 00:00 UTC) with a daily pop-up at 03:14, due 19 January
    # 2038 03:14:00 UTC, the minute the signed 32-bit count ends in
    "new_year_2038.cfg": settings(caption="New Year 2038", big_event=2145916800,
                                  reminders=[reminder(2147483640, ["Past 2038"], hour=3, minute=14,
                                                      frequency=1, popup=1)]),
    # every flag the other way from the defaults, and each action flag of a reminder set once
    "every_flag.cfg": settings(caption="Flags", show_weeks=1, icon_border=0, desktop=1, icon_date=0,
                               reminders=[reminder(1767225600, [], enabled=0),
                                          reminder(1767229200, ["Pop"], frequency=2, day=5, popup=1, beep=1),
                                          reminder(1767232800, [], frequency=3, day=31, wav=1, wav_file="a.wav"),
                                          reminder(1767236400, [], frequency=4, month=2, day=29, launch=1,
                                                   program="run", work_dir="/tmp/", reserved=(0x534E, 540))]),
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, data in FILES.items():
        with open(os.path.join(here, name), "wb") as out:
            out.write(data)
    sys.exit(0)
