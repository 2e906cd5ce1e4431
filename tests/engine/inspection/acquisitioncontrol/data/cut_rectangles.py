#!/usr/bin/python3
"""Where the ready control cuts each location of two_scan_plan.txt, computed
independently from the cutting rules: the ROI centre taken to scan pixels
(the calibrated oracle converts whole microns), the half-extents in pixels
and scan lines rounded as trunc(x + 0.5), the clamp to the scan, the
completeness test against the rows that have arrived (the cutting stops at
the first location not yet complete and resumes there with the next block),
the width lowered to a multiple of 8 and the location's centre in its image.

Prints one line per cut location in queue order:
  <name> <lines done> <x1> <y1> <x2> <y2> <centre x> <centre y> <upside down>
"""
import sys

import numpy as np

WIDTH = 100           # pixels per scan row
MICRONS_PER_PIXEL = 20.0
MICRONS_PER_LINE = 20.0
BLOCK = 1000


def rnd(value):
    return int(np.trunc(value + 0.5))


def scan_lines(length):
    return length // int(MICRONS_PER_LINE) + 1


def to_scan(point, x, y):
    """Board microns to scan pixels (the scan image oracle's inverse)."""
    x0, y0 = point["start"]
    offset_x = x0 - np.trunc((WIDTH * MICRONS_PER_PIXEL + 1) * 0.5 + 0.5)
    sign = -1.0 if point["negative"] else 1.0
    return (x - offset_x) / MICRONS_PER_PIXEL, (y - y0) * sign / MICRONS_PER_LINE


def roi(point, loc, total):
    X1, Y1, X2, Y2 = loc["roi"]
    w = abs(X1 - X2) + 1
    h = abs(Y1 - Y2) + 1
    cx, cy = np.trunc((X1 + X2) / 2.0), np.trunc((Y1 + Y2) / 2.0)
    cx, cy = to_scan(point, cx, cy)
    left = cx - w * 50 / MICRONS_PER_PIXEL * 0.01
    top = cy - h * 0.5 / MICRONS_PER_LINE
    x1, x2 = rnd(left), rnd(left + w * 100 / MICRONS_PER_PIXEL * 0.01)
    y1, y2 = rnd(top), rnd(top + h / MICRONS_PER_LINE)
    x1, x2 = max(x1, 0), min(x2, WIDTH - 1)
    y1, y2 = max(y1, 0), min(y2, total - 1)
    return x1, y1, x2, y2


def centre(point, loc, x1, y1, y2):
    x, y = to_scan(point, loc["position"][0], loc["position"][1])
    cx = abs(x - x1)
    cy = abs(y - y1) if point["negative"] else abs(y - y2) - 1
    return cx, cy


def main(path):
    points, locations = [], []
    for line in open(path):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "point":
            x0, y0, x1, y1 = map(int, words[3:7])
            points.append({"negative": words[2] == "1", "start": (x0, y0), "end": (x1, y1)})
        else:
            values = list(map(int, words[4:]))
            locations.append({"point": int(words[1]), "name": words[2],
                              "inspect": words[3] == "1", "roi": values[0:4],
                              "position": values[4:6]})
    for index, point in enumerate(points):
        total = scan_lines(abs(point["end"][1] - point["start"][1]))
        events = list(range(BLOCK, total, BLOCK)) + [total]
        own = [loc for loc in locations if loc["point"] == index]
        resume = 0
        for done in events:
            while resume < len(own):
                loc = own[resume]
                if not loc["inspect"]:
                    resume += 1
                    continue
                x1, y1, x2, y2 = roi(point, loc, total)
                if not y2 < done:
                    break
                x2 = x1 + (x2 - x1) // 8 * 8
                cx, cy = centre(point, loc, x1, y1, y2)
                print("%s %d %d %d %d %d %.3f %.3f %d" % (loc["name"], done, x1, y1, x2, y2, cx,
                                                         cy, 0 if point["negative"] else 1))
                resume += 1


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "two_scan_plan.txt")
