// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Scaling by a power of ten in 80-bit extended precision, the one way in
// which the number reader and the number writer multiply by 10^n.
#pragma once

#include "tessolo/extended.h"

namespace tessolo {

// value * 10^exponent, rounded to extended after each of at most three
// multiplications (or divisions, for a negative exponent) by the nearest
// extended values of 10^c, 10^(32 b) and 10^(512 a), where
// |exponent| = 512 a + 32 b + c. An exponent of 5120 or more gives
// +infinity and one of -5120 or less gives +0, whatever value is:
//   ScaleByPowerOfTen(3, 2)     -> 300
//   ScaleByPowerOfTen(1, -4960) -> 0 (below the subnormals, no fault)
//   ScaleByPowerOfTen(0, 5120)  -> +infinity
// Throws EOverflow when a product leaves the extended range
// (ScaleByPowerOfTen(1, 4933)).
TExtended ScaleByPowerOfTen(TExtended value, int exponent);

}  // namespace tessolo
