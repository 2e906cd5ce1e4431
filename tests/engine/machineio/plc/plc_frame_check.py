"""Frame check characters of the PLC link, computed from the link's rule
(exclusive-or of every character from "@" through the data, as two upper-case
hexadecimal digits), both as one byte and digit by digit as the
conveyor-width PLC does it, for the frames the engine's tests pin."""

import sys

FRAMES = {
    "@00RD10020002": "57",
    "@00WD02350000000000000000": "57",
    "@00WD0235000100000000FFFF": "56",
    "@00WD01352505": "56",
    "@00WD100025000000": "55",
    "@00EX0001000000000000": "5C",
    "@00RD15000006": "54",
}


def check_bytes(text):
    value = 0
    for c in text:
        value ^= ord(c)
    return "%02X" % value


def check_digits(text):
    high = 0
    low = 0
    for c in text:
        digits = "%02x" % ord(c)
        high ^= int(digits[0], 16)
        low ^= int(digits[1], 16)
    return ("%x%x" % (high, low)).upper()


def main():
    failed = 0
    for text, expected in FRAMES.items():
        for name, rule in (("bytes", check_bytes), ("digits", check_digits)):
            got = rule(text)
            if got != expected:
                print("%s: %s gives %s, expected %s" % (text, name, got, expected))
                failed += 1
    print("%d frames, %d mismatches" % (len(FRAMES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
