#!/usr/bin/env python3
"""Writes a 50 x 50 manual-entry dialogue for the whole-process benchmark:
decimal, signed and hexadecimal values, about 11 KB."""
import random
import sys

rng = random.Random(50)
forms = [
    lambda: str(rng.randint(-999, 999)),
    lambda: "+%d" % rng.randint(0, 999),
    lambda: "$%X" % rng.randint(0, 0xFFF),
    lambda: "0x%x" % rng.randint(0, 0xFF),
]
lines = ["50", "50", ""]
for _ in range(50):
    lines.append(" ".join(rng.choice(forms)() for _ in range(50)))
lines.append("")
sys.stdout.write("\n".join(lines) + "\n")
