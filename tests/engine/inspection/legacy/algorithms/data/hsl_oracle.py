#!/usr/bin/python3
"""The older inspection's colour model, written independently from its
rules: for each input line "r g b" prints "h s l". Plain Python floats are
the same IEEE doubles numpy would use (numpy is not installed here).

H, S and L are each kept to eight bits; later hue tests replace earlier
ones (ties between maxima go to blue, then green); truncation is toward 0.
"""
import math
import sys


def convert(r, g, b):
    mx = max(r, g, b)
    mn = min(r, g, b)
    if mx == mn:
        return 0, 0, mx & 255
    light = (mx + mn) // 2
    d = float(512 - mn - mx) if light > 128 else float(mx + mn)
    sat = math.trunc(float(mx - mn) * 256.0 / d)
    delta = float(mx - mn)
    hue = 0
    if r == mx:
        hue = math.trunc((g - b) / delta * 42.5)
    if g == mx:
        hue = math.trunc(((b - r) / delta + 2.0) * 42.5)
    if b == mx:
        hue = math.trunc(((r - g) / delta + 4.0) * 42.5)
    return hue & 255, sat & 255, light & 255


for line in sys.stdin:
    parts = line.split()
    if len(parts) == 3:
        print("%d %d %d" % convert(*(int(p) for p in parts)))
