#!/usr/bin/env python3
"""Writes a day list of 100 years, one entry per day (36,525 entries), in the
file's line format: date DD.MM.YYYY, time HH:MM:SS, sessions as an integer
item; every line ends in CR LF."""
import datetime
import random
import sys

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "vkliste.dax"
    rng = random.Random(1993)
    day = datetime.date(1950, 1, 1)
    lines = []
    while day.year < 2050:
        seconds = rng.randrange(0, 10 * 3600)
        total = "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
        lines.append("%s\r\n%s\r\n %d \r\n" % (day.strftime("%d.%m.%Y"), total, rng.randrange(1, 6)))
        day += datetime.timedelta(days=1)
    with open(out, "w", newline="") as f:
        f.write("".join(lines))
    print(len(lines), "entries written to", out)

main()
