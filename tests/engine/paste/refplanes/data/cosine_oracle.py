#!/usr/bin/python3
"""The vendor match's scores, computed independently: the cosine of the
board's fiducial statistics and each vendor's (the vendor's real averages
truncated toward zero), times 100. Plain Python floats are the same IEEE
doubles numpy would use.

Arguments: the board's slots, then one argument per vendor, each slot as
"mean,median,kurtosis,skewness,stddev" and slots joined by "/". Prints one
score per vendor (repr), "nan" when a norm is 0.
"""
import math
import sys


def slots(text):
    return [[float(v) for v in s.split(",")] for s in text.split("/")]


def main():
    board = slots(sys.argv[1])
    for vendor_text in sys.argv[2:]:
        vendor = [[math.trunc(v) for v in s] for s in slots(vendor_text)]
        dot = sum(b * v for bs, vs in zip(board, vendor) for b, v in zip(bs, vs))
        bn = math.sqrt(sum(b * b for bs in board for b in bs))
        vn = math.sqrt(sum(v * v for vs in vendor for v in vs))
        print("nan" if bn == 0 or vn == 0 else repr(100.0 * dot / (bn * vn)))


main()
