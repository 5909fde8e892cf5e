#!/usr/bin/env python3
"""Writes a 50 x 50 manual-entry dialogue for the whole-process benchmark.

typed (the default): decimal numbers from -999 to 999, as a person types
them, about 11 KB. mixed: decimal, signed and hexadecimal forms in equal
parts, about 12 KB, the input that exercises every way of reading a number.
"""
import random
import sys

rng = random.Random(50)
kinds = {
    "typed": [lambda: str(rng.randint(-999, 999))],
    "mixed": [
        lambda: str(rng.randint(-999, 999)),
        lambda: "+%d" % rng.randint(0, 999),
        lambda: "$%X" % rng.randint(0, 0xFFF),
        lambda: "0x%x" % rng.randint(0, 0xFF),
    ],
}
forms = kinds[sys.argv[1] if len(sys.argv) > 1 else "typed"]
lines = ["50", "50", ""]
for _ in range(50):
    lines.append(" ".join(rng.choice(forms)() for _ in range(50)))
lines.append("")
sys.stdout.write("\n".join(lines) + "\n")
