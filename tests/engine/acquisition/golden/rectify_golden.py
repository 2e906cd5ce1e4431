#!/usr/bin/env python3
"""Writes the raw scan and its rectification that the scan-rectifier test
compares with: a 64 x 60 scan of heights with empty pixels, converted in
blocks of 40 lines without X transform (8 grey levels per sensor row, 0.5
microns per grey level, line ratio 1.5). Written from the conversion's
formulas, independently of the engine's code."""

import random
import sys

W, T, BLOCK, H = 64, 60, 40, 110
G, Y, RATIO = 8.0, 0.5, 1.5
NO_DATA = 9


def trunc(x):
    return int(x)  # toward zero


def tables():
    max_level = trunc(256 / G - 1)
    d = max_level * RATIO
    s = RATIO / G
    near = 5 / Y
    jump = 2 * G
    ceil_shift = [trunc(d - k * s + 0.9999) for k in range(256)]
    floor_shift = [trunc(d - k * s) for k in range(256)]
    mix_a = [[m] * 256 for m in range(256)]
    mix_b = [list(range(256)) for _ in range(256)]
    for m in range(256):
        for k in range(256):
            b, a = m * s, k * s + 1
            if b <= a and trunc(a) != trunc(b) and abs(b - a) < jump:
                f = lambda x: m + (k - m) * (x - b) / (a - b)
                mix_a[m][k] = min(255, max(0, trunc(f(trunc(b + 0.9999)) + 0.5)))
                mix_b[m][k] = min(255, max(0, trunc(f(trunc(a)) + 0.5)))

    def average(m, k):
        if m <= NO_DATA:
            return k
        if k <= NO_DATA:
            return m
        return trunc((m + k + 1) * 0.5)

    def keep_near(m, k):
        if m <= NO_DATA:
            return k
        if k <= NO_DATA:
            return m
        return k if abs(m - k) <= near else m

    return d, s, ceil_shift, floor_shift, mix_a, mix_b, average, keep_near


def convert(raw):
    d, s, ceil_shift, floor_shift, mix_a, mix_b, average, keep_near = tables()
    out = [[0] * W for _ in range(H)]
    state = {"sum": 0, "count": 0, "mean": NO_DATA}
    w = W // 8

    def mean(row, i):
        if i == 0:
            state["sum"] = sum(p for p in row[:w] if p > NO_DATA)
            state["count"] = sum(1 for p in row[:w] if p > NO_DATA)
        elif i + w - 1 < W:
            for p, sign in ((row[i - 1], -1), (row[i + w - 1], 1)):
                if p > NO_DATA:
                    state["sum"] += sign * p
                    state["count"] += sign
        if state["count"] >= 1:
            state["mean"] = state["sum"] // state["count"]
        elif i == 0:
            state["mean"] = row[W - 1]
        return state["mean"]

    for done in range(0, T + 1, BLOCK):
        done = min(done, T)
        if done == 0:
            rows = min(-(-T // BLOCK) * BLOCK, H)
            for r in range(rows):
                out[r] = [NO_DATA] * W
        start = 0 if done == 0 else done - 1
        end = min(done - 1 + BLOCK, T - 1)
        for r in range(start, end):
            a_row, b_row = raw[r], raw[r + 1]
            for i in range(W - 1):
                ga, gb = a_row[i], b_row[i]
                m = mean(a_row, i)
                if ga - m < 255 and gb - m < 255 and ga > NO_DATA:
                    ya = ceil_shift[ga] + r
                    yb = floor_shift[gb] + r + 1
                    if gb > NO_DATA and yb - ya < 2 and ya >= 0 and yb >= 0:
                        out[ya][i] = keep_near(out[ya][i], mix_a[ga][gb])
                        out[yb][i] = keep_near(out[yb][i], mix_b[ga][gb])
                        continue
                if ga > NO_DATA:
                    y = trunc(d - ga * s + 0.5) + r
                    out[y][i] = average(out[y][i], ga)
            out[r][W - 1] = a_row[W - 1]
        if done == T:
            break
    return out


def write(path, rows):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        f.write(bytes(p for row in rows for p in row))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    rng = random.Random(13)
    raw = []
    for r in range(T):
        row = []
        for i in range(W):
            base = 60 + (i * 3 + r) % 40            # a sloping surface
            if 20 <= i < 30 and 15 <= r < 35:
                base = 150 + rng.randrange(8)       # a deposit
            if rng.random() < 0.08:
                base = rng.randrange(10)            # no data
            row.append(base)
        raw.append(row)
    write(folder + "/rectify_raw.pgm", raw)
    write(folder + "/rectify_converted.pgm", convert(raw))


if __name__ == "__main__":
    main()
