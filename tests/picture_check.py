"""Reads the pictures of `velkor report --format svg` back from what two
renderers made of them: rsvg-convert (the image viewers' library) and
Chromium's headless screenshot. The SVG gives where each day's cell and each
bar is (by its id); the pixels tell what was drawn there.

picture_check.py WORKDIR: expects WORKDIR/NAME.svg with NAME.rsvg.png and
NAME.chromium.png beside it for year2024, year2026 and month2026-03, and
the day list of velkor_picture_test.sh.
"""
import datetime
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image

NS = "{http://www.w3.org/2000/svg}"
RENDERERS = ("rsvg", "chromium")
work = sys.argv[1]
faults = []


def fault(text):
    faults.append(text)


def load(name):
    root = ET.parse(f"{work}/{name}.svg").getroot()
    rects = {r.get("id"): r for r in root.iter(NS + "rect") if r.get("id")}
    pictures = {}
    for renderer in RENDERERS:
        image = Image.open(f"{work}/{name}.{renderer}.png").convert("RGB")
        if image.size != (int(float(root.get("width"))), int(float(root.get("height")))):
            fault(f"{name}.{renderer}: {image.size} for a picture of {root.get('width')} x {root.get('height')}")
        pictures[renderer] = image
    return root, rects, pictures


def box(rect):
    return tuple(float(rect.get(k)) for k in ("x", "y", "width", "height"))


def colour(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def centre(image, rect):
    x, y, w, h = box(rect)
    return image.getpixel((int(x + w / 2), int(y + h / 2)))


def run_up(image, x, y, fill):
    """How many pixels from y upwards are of the colour fill."""
    n = 0
    while y - n >= 0 and near(image.getpixel((x, y - n)), fill):
        n += 1
    return n


def bar_height(image, rect):
    """The drawn height of a bar standing on its rectangle's foot."""
    x, y, w, h = box(rect)
    return run_up(image, int(x + w / 2), int(y + h) - 1, colour(rect.get("fill")))


def the_static_form(name, root):
    text = open(f"{work}/{name}.svg", encoding="utf-8").read()
    if root.tag != NS + "svg" or root.get("version") != "1.1":
        fault(f"{name}: not an SVG 1.1 document")
    for bad in ("<script", "<style", "<!DOCTYPE", "href", "url(", "<image", "<foreignObject", "@import"):
        if bad in text:
            fault(f"{name}: holds {bad}")
    for element in root.iter():
        if any(attribute.startswith("on") for attribute in element.attrib):
            fault(f"{name}: an event handler on {element.tag}")
    texts = [t.text or "" for t in root.iter(NS + "text")]
    for t in texts:
        if re.search(r"\d+:\d\d:\d\d", t):
            fault(f"{name}: a time with seconds: {t}")
    return texts


def year(name, first_year):
    root, rects, pictures = load(name)
    texts = the_static_form(name, root)
    for caption in ("Stunden am Tag:", "Stunden im Monat", "Mo", "So", "Jan", "Mär", "Dez", f"Betriebszeit {first_year}"):
        if caption not in texts:
            fault(f"{name}: no caption {caption!r}")
    day = datetime.date(first_year, 1, 1)
    places = set()
    while day.year == first_year:
        rect = rects.get(f"t{day.isoformat()}")
        if rect is None:
            fault(f"{name}: no cell for {day}")
        else:
            x, y, _, _ = box(rect)
            places.add((x, y))
            for renderer, image in pictures.items():
                if not near(centre(image, rect), colour(rect.get("fill"))):
                    fault(f"{name}.{renderer}: the cell of {day} shows {centre(image, rect)}, not {rect.get('fill')}")
        day += datetime.timedelta(days=1)
    days = (datetime.date(first_year + 1, 1, 1) - datetime.date(first_year, 1, 1)).days
    if len(places) != days:
        fault(f"{name}: {len(places)} places for {days} days")
    # a week is a column, the weeks in order, Monday to Sunday from the top
    columns = {}
    day = datetime.date(first_year, 1, 1)
    while day.year == first_year:
        x, y, _, _ = box(rects[f"t{day.isoformat()}"])
        columns.setdefault(day - datetime.timedelta(days=day.weekday()), []).append((day.weekday(), x, y))
        day += datetime.timedelta(days=1)
    xs = []
    for monday, cells in sorted(columns.items()):
        if len({x for _, x, _ in cells}) != 1 or [y for _, _, y in cells] != sorted(y for _, _, y in cells):
            fault(f"{name}: the week of {monday} is not one column from Monday down")
        xs.append(cells[0][1])
    if xs != sorted(set(xs)):
        fault(f"{name}: the weeks are not in order from the left")
    rows = {}
    for cells in columns.values():
        for weekday, _, y in cells:
            rows.setdefault(weekday, set()).add(y)
    ys = [sorted(rows[w]) for w in range(7)]
    if any(len(y) != 1 for y in ys) or [y[0] for y in ys] != sorted({y[0] for y in ys}):
        fault(f"{name}: a weekday is not one row of its own, Monday on top")
    return rects, pictures


def main():
    year("year2024", 2024)
    rects, pictures = year("year2026", 2026)
    for renderer, image in pictures.items():
        eight, one = centre(image, rects["t2026-03-02"]), centre(image, rects["t2026-03-03"])
        if not luminance(eight) < luminance(one):
            fault(f"{renderer}: the day of 8 h {eight} is not darker than the day of 1 h {one}")
        empty = centre(image, rects["t2026-03-05"])
        if not luminance(one) < luminance(empty):
            fault(f"{renderer}: the day of 1 h {one} is not darker than a day of 0 h {empty}")
        march, april = bar_height(image, rects["m2026-03"]), bar_height(image, rects["m2026-04"])
        if march < 20 or abs(april - 2 * march) > 2:
            fault(f"{renderer}: March's 13 h are {march} px high, April's 26 h {april} px")
        if bar_height(image, rects["m2026-05"]) != 0 and rects["m2026-05"].get("height") != "0":
            fault(f"{renderer}: a month without days has a bar")
    heights = {r: bar_height(pictures[r], rects["m2026-04"]) for r in RENDERERS}
    if abs(heights["rsvg"] - heights["chromium"]) > 1:
        fault(f"the renderers differ: April {heights}")

    root, rects, pictures = load("month2026-03")
    texts = the_static_form("month2026-03", root)
    for caption in ("Betriebszeit März 2026", "aktiv", "nicht aktiv", "aktive Zeit unbekannt", "8:00", "4:00"):
        if caption not in texts:
            fault(f"month: no caption {caption!r}")
    for renderer, image in pictures.items():
        # 02.03.: 8 h, 6 of them active; 04.03.: 4 h, active time unknown
        whole, half = rects["b2026-03-02"], rects["b2026-03-04"]
        x, y, w, h = box(whole)
        foot = int(y + h) - 1
        active = run_up(image, int(x + w / 2), foot, colour(rects["a2026-03-02"].get("fill")))
        idle = run_up(image, int(x + w / 2), foot - active, colour(whole.get("fill")))
        four = bar_height(image, half)
        if active < 20 or abs(active - 3 * idle) > 3:
            fault(f"month.{renderer}: 6 of 8 h active drawn as {active} px active under {idle} px")
        if abs((active + idle) - 2 * four) > 2:
            fault(f"month.{renderer}: 8 h drawn {active + idle} px high, 4 h {four} px")
        if "a2026-03-04" in rects or near(colour(half.get("fill")), colour(whole.get("fill")), 0):
            fault("month: a day of unknown active time drawn as known")
    if faults:
        sys.exit("\n".join(faults))


main()
