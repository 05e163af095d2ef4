// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Doubles compared and shown bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tessolo::testing {

// The double as a hexadecimal float ("0x1.8p+1", "-0x0p+0", "inf"), so
// that two doubles print alike exactly when their bits are alike.
inline std::string Hex(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", x);
  return buffer;
}

inline std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

}  // namespace tessolo::testing
