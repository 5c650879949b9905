"""Checks the session log of a working directory against its day list and
state file, read here on their own (not by the programs' code): the log in
date order, and replayed (a day's seconds added up, its sessions the last
line's; a set or removed line puts its figure in place of what came before)
it gives every day it has lines for, every listed day from the first one a
session program booked into it on (a day before that without a line was
listed before the log began) and the state file's day (less the running session's count while its journal names the record).

Usage: sesslog_check.py DIR [--print]; exits 1 with the first difference.
With --print the log's lines follow, ";" between them, for a test to compare.
"""
import os
import re
import sys

LINE = re.compile(r"(\d{4}-\d\d-\d\d) (\S+) (\S+) (\d+) (\d+|-) (\d+) (recorded|recovered|added|set|removed|imported)"
                  r"( \d+)?\Z")


ENTRY = re.compile(r"(?m)^(\d\d\.\d\d\.\d{4})\r\n(\d\d+:\d\d:\d\d)\r\n *(-?\d+) *\r\n")


def read(work, name):
    for n in sorted(os.listdir(work)):
        if n.lower() == name.lower():
            with open(os.path.join(work, n), "rb") as f:
                return f.read().split(b"\x1a")[0].decode("cp437")
    return None


def seconds(text):
    h, m, s = text.split(":")
    return int(h or 0) * 3600 + int(m) * 60 + int(s)


def iso(list_date):
    d, m, y = list_date.split(".")
    return "%s-%s-%s" % (y, m, d)


def check(work):
    text = read(work, "VKSITZ.DAX") or ""
    lines = [l for l in text.split("\r\n") if l]
    days, order, booked = {}, [], []
    for n, line in enumerate(lines, 1):
        m = LINE.match(line)
        if not m:
            return lines, "line %d is no log line: %r" % (n, line)
        date, start, end, secs, _active, sessions, kind = m.groups()[:7]
        if order and date < order[-1]:
            return lines, "line %d is out of date order" % n
        if (start == "-") != (end == "-"):
            return lines, "line %d: a start without an end: %r" % (n, line)
        order.append(date)
        if kind in ("recorded", "recovered"):
            booked.append(date)
        present, total = days.get(date, (False, 0, 0))[:2]
        if kind in ("set", "removed"):
            days[date] = (kind == "set", int(secs), int(sessions))
        else:
            days[date] = (True, total + int(secs), int(sessions))
    state = read(work, "VKDATEN.DAX").split("\r\n")
    month, day, year = state[0].split("-")
    state_day = "%s-%s-%s" % (year, month, day)
    # a session runs while its journal names the state record (a stale one does not)
    journal = read(work, "VKLAUF.DAX")
    running = journal is not None and journal.split("\r\n")[1:6] == state[:5]
    listed = {}
    # the entries of the list; bytes that make none (a damaged piece) are no day
    for m in ENTRY.finditer(read(work, "VKLISTE.DAX") or ""):
        listed[iso(m.group(1))] = (True, seconds(m.group(2)), int(m.group(3)))
    first = min(booked) if booked else None
    for date, want in sorted(listed.items()):
        if date == state_day or (date not in days and (first is None or date < first)):
            continue
        if days.get(date, (False, 0, 0)) != want:
            return lines, "%s: listed %r, the log gives %r" % (date, want, days.get(date))
    for date, got in sorted(days.items()):
        if got[0] and date not in listed and date != state_day:
            return lines, "%s: the log gives %r, the list has no such day" % (date, got)
    want = (int(state[2]), max(0, int(state[4]) - (1 if running else 0)))
    got = days.get(state_day, (False, 0, 0))[1:]
    if (state_day in days or (first is not None and state_day >= first)) and got != want:
        return lines, "%s (state file): %r, the log gives %r" % (state_day, want, got)
    return lines, None


def main():
    lines, problem = check(sys.argv[1])
    if problem:
        print("session log: " + problem, file=sys.stderr)
        for line in lines:
            print("  " + line, file=sys.stderr)
        sys.exit(1)
    if "--print" in sys.argv:
        print(";".join(lines) if lines else "-")


if __name__ == "__main__":
    main()
