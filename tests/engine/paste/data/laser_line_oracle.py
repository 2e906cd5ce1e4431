#!/usr/bin/python3
"""The laser-line check's measures of synthetic laser frames, computed
independently from the measuring rules (numpy is not needed: plain Python
floats are the same IEEE doubles).

The frame: a horizontal line whose grey level falls off linearly from the
peak at the centre row to 0 at half the width either side; the centre row
moves by `tilt` rows from the first column to the last.

Per case prints one line:
  <name> <left centroid> <middle centroid> <right centroid> <right strip
  width rows> <right strip peak> <mean centroid> <mean peak> <mean width rows>
  <strip count>
floats with repr (17 significant digits), -1 for invalid.
"""
import math

CASES = [
    # name, width, height, first row, end row, row, line width, peak, tilt
    ("flat", 64, 120, 40, 80, 60.0, 8.0, 200, 0.0),
    ("tilted", 101, 160, 50, 110, 70.25, 10.0, 250, 12.0),
    ("dim", 40, 100, 20, 60, 41.5, 6.0, 90, -3.0),
    ("thin", 23, 90, 10, 70, 30.0, 3.0, 255, 5.5),
]


def pixel(row, lw, peak, tilt, x, y, w):
    centre = row + tilt * x / float(max(w - 1, 1))
    half = lw / 2.0
    value = peak * (1.0 - abs(y - centre) / half)
    return min(int(value), 255) if value > 0.0 else 0


def strip(img, c, first, end):
    weighted = [0] * 5
    sums = [0] * 5
    maxima = [0] * 5
    counts = [0] * 5
    for y in range(first, end):
        for k in range(5):
            p = img[y][c + k]
            if p > 23:
                weighted[k] += p * y
                sums[k] += p
                maxima[k] = max(maxima[k], p)
                counts[k] += 1
    if any(m == 0 for m in maxima):
        return -1.0, -1.0, -1
    centroid = 0.2 * sum(weighted[k] // sums[k] for k in range(5))
    return centroid, 0.2 * sum(counts), sum(maxima) // 5


def first_rising_edge(values):
    """Zero crossing (+ to -) of the second difference where the first
    difference reaches a quarter of the range, interpolated linearly."""
    n = len(values)
    threshold = int((max(values) - min(values)) / 4)
    def diff(v):
        if len(v) < 2:
            return [0.0] * len(v)
        return [0.0] + [v[i + 1] - v[i - 1] for i in range(1, len(v) - 1)] + [0.0]
    d1 = diff([float(v) for v in values])
    d2 = diff(d1)
    for i in range(0, n - 1):
        a, b, c, d = d1[i], d1[i + 1], d2[i], d2[i + 1]
        if c > 0 and d <= 0 and max(a, b) >= threshold:
            return i + abs(c) / (abs(c) + abs(d))
    return -1.0


def across(img, first, end, w, threshold=100):
    n = end - first
    cents, peaks, widths = [], [], []
    x = 2
    while x < w - 2:
        samples = [sum(img[first + i][x - 2:x + 3]) // 5 for i in range(n)]
        above = [(v, first + i) for i, v in enumerate(samples) if v > threshold]
        if above and n >= 1:
            cents.append(sum(v * r for v, r in above) / sum(v for v, _ in above))
            peaks.append(max(v for v, _ in above))
        else:
            cents.append(-1.0)
            peaks.append(-1)
        f1 = first_rising_edge(samples)
        k = first_rising_edge(samples[::-1])
        j = (n - 1) - k
        widths.append(j - f1 + 1 if f1 != -1 and j != n and f1 <= j else 0.0)
        x += 5
    pos_w = [v for v in widths if v > 0]
    pos_c = [v for v in cents if v > 0]
    pos_p = [v for v in peaks if v > 0]
    mean_w = sum(pos_w) / len(pos_w) if pos_w else -1.0
    mean_c = sum(pos_c) / len(pos_c) if pos_c else -1.0
    mean_p = sum(pos_p) // len(pos_p) if pos_p else -1
    return mean_c, mean_p, mean_w, len(widths)


for name, w, h, first, end, row, lw, peak, tilt in CASES:
    img = [[pixel(row, lw, peak, tilt, x, y, w) for x in range(w)] for y in range(h)]
    left = strip(img, 0, first, end)
    middle = strip(img, w // 2 - 2, first, end)
    right = strip(img, w - 7, first, end)
    mean_c, mean_p, mean_w, count = across(img, first, end, w)
    print(name, repr(left[0]), repr(middle[0]), repr(right[0]), repr(right[1]), right[2],
          repr(mean_c), mean_p, repr(mean_w), count)
