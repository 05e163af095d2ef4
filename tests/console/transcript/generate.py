#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes a fixed set of expressions, one a line, for the console.

Usage: generate.py [COUNT [SEED]]   (default: 100000 lines, seed 30)

The set depends on COUNT and SEED alone (Python's Mersenne Twister, whose
sequence for a given integer seed is fixed), so the console's transcript of
it is the same on every machine that computes the same digits.
"""
import random
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 30)

# Numbers near the edges of the double and extended ranges, and the ties.
EDGES = ["0", "-0", "1E308", "1.7976931348623157E308", "1.7976931348623158E308",
         "2.2250738585072014E-308", "2.2250738585072011E-308", "4.9406564584124654E-324",
         "2.4703282292062327E-324", "2.4703282292062328E-324", "3E-324", "1E-320",
         "1E4932", "1.18973149535723176E4932", "1E-4950", "3.6E-4951", "1E5119",
         "1E5120", "1E6000", "1E-5119", "1E-6000", "1E126", "9007199254740993",
         "18446744073709551615", "18446744073709551617", "123456789012345678901234567890",
         "0.1", "0.2", "0.3", "1.000000000000145", "100000000000000.5",
         "999999999999999.9", "0.000099999999999999995", "E5", ".E2", "-E5"]
OPERATORS = "+-*/"
VARIABLES = "PQRSTUVWXYZAEpqz"


def digits(n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def number():
    shape = rng.randrange(12)
    if shape == 0:
        return rng.choice(EDGES)
    if shape <= 3:
        return str(rng.randrange(0, 10 ** rng.randrange(1, 6)))
    if shape <= 5:
        return digits(rng.randrange(1, 8)) + "." + digits(rng.randrange(1, 8))
    mantissa = rng.choice([digits(rng.randrange(1, 4)), digits(rng.randrange(1, 22)),
                           "." + digits(rng.randrange(1, 6)),
                           digits(rng.randrange(1, 3)) + "." + digits(rng.randrange(1, 18))])
    if shape <= 8:
        exponent = rng.randrange(-330, 330)
    elif shape <= 10:
        exponent = rng.randrange(-5200, 5200)
    else:
        exponent = rng.choice([-4951, -4950, -4940, -4932, -326, -324, -308, 126, 308, 309,
                               4931, 4932, 4933, 5119, 5120])
    sign = "-" if exponent < 0 else rng.choice(["", "", "+"])
    return mantissa + rng.choice("Ee") + sign + str(abs(exponent))


def operand(depth):
    pick = rng.randrange(10)
    if pick < 6 or depth > 3:
        # Inside a longer text the sign of an exponent is an operator: a
        # literal that has one stands in parentheses, mostly.
        text = number()
        if ("E-" in text or "e-" in text or "E+" in text or "e+" in text) and rng.randrange(8):
            return "(" + text + ")"
        return text
    if pick < 8:
        return rng.choice(VARIABLES)
    inner = expression(depth + 1)
    return "(" + (rng.choice(["", "-"]) + inner if rng.randrange(4) == 0 else inner) + ")"


def expression(depth=0):
    terms = [operand(depth)]
    for _ in range(rng.randrange(0, 4 if depth == 0 else 2)):
        terms.append(rng.choice(OPERATORS))
        terms.append(operand(depth))
    text = "".join(terms)
    if depth == 0 and rng.randrange(8) == 0:
        text = rng.choice(["-", "+"]) + text
    return text


def malformed():
    text = expression()
    mutation = rng.randrange(5)
    position = rng.randrange(len(text) + 1)
    if mutation == 0:
        return text[:position] + "(" + text[position:]
    if mutation == 1:
        return text + rng.choice(OPERATORS)
    if mutation == 2:
        return text[:position] + rng.choice(OPERATORS) + text[position:]
    if mutation == 3:
        return text[:position] + " " + text[position:]
    return text[:position] + rng.choice(["#", ",", "é", "()", "5."]) + text[position:]


out = sys.stdout.buffer
for _ in range(count):
    line = malformed() if rng.randrange(10) == 0 else expression()
    out.write(line.encode("utf-8") + b"\n")
