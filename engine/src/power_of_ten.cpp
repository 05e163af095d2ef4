// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/power_of_ten.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "tessolo/extended.h"

namespace tessolo {

namespace {

constexpr TExtended Entry(std::uint64_t significand, int power) {
  return TExtended::FromParts(significand, power);
}

// Powers of ten: each entry is the extended value nearest to the exact
// power, written as a 64-bit significand times a power of two.
// 10^i, i = 0 to 31; 10^i = 5^i * 2^i is exact while 5^i < 2^64, up to 10^27.
constexpr TExtended kSmall[32] = {
    Entry(0x8000000000000000, -63),  // 1E0
    Entry(0xA000000000000000, -60),  // 1E1
    Entry(0xC800000000000000, -57),  // 1E2
    Entry(0xFA00000000000000, -54),  // 1E3
    Entry(0x9C40000000000000, -50),  // 1E4
    Entry(0xC350000000000000, -47),  // 1E5
    Entry(0xF424000000000000, -44),  // 1E6
    Entry(0x9896800000000000, -40),  // 1E7
    Entry(0xBEBC200000000000, -37),  // 1E8
    Entry(0xEE6B280000000000, -34),  // 1E9
    Entry(0x9502F90000000000, -30),  // 1E10
    Entry(0xBA43B74000000000, -27),  // 1E11
    Entry(0xE8D4A51000000000, -24),  // 1E12
    Entry(0x9184E72A00000000, -20),  // 1E13
    Entry(0xB5E620F480000000, -17),  // 1E14
    Entry(0xE35FA931A0000000, -14),  // 1E15
    Entry(0x8E1BC9BF04000000, -10),  // 1E16
    Entry(0xB1A2BC2EC5000000, -7),  // 1E17
    Entry(0xDE0B6B3A76400000, -4),  // 1E18
    Entry(0x8AC7230489E80000, 0),  // 1E19
    Entry(0xAD78EBC5AC620000, 3),  // 1E20
    Entry(0xD8D726B7177A8000, 6),  // 1E21
    Entry(0x878678326EAC9000, 10),  // 1E22
    Entry(0xA968163F0A57B400, 13),  // 1E23
    Entry(0xD3C21BCECCEDA100, 16),  // 1E24
    Entry(0x84595161401484A0, 20),  // 1E25
    Entry(0xA56FA5B99019A5C8, 23),  // 1E26
    Entry(0xCECB8F27F4200F3A, 26),  // 1E27
    Entry(0x813F3978F8940984, 30),  // 1E28
    Entry(0xA18F07D736B90BE5, 33),  // 1E29
    Entry(0xC9F2C9CD04674EDF, 36),  // 1E30
    Entry(0xFC6F7C4045812296, 39),  // 1E31
};
// 10^(32 i), i = 1 to 15; index 0 unused.
constexpr TExtended kMiddle[16] = {
    Entry(0x8000000000000000, -63),
    Entry(0x9DC5ADA82B70B59E, 43),  // 1E32
    Entry(0xC2781F49FFCFA6D5, 149),  // 1E64
    Entry(0xEFB3AB16C59B14A3, 255),  // 1E96
    Entry(0x93BA47C980E98CE0, 362),  // 1E128
    Entry(0xB616A12B7FE617AA, 468),  // 1E160
    Entry(0xE070F78D3927556B, 574),  // 1E192
    Entry(0x8A5296FFE33CC930, 681),  // 1E224
    Entry(0xAA7EEBFB9DF9DE8E, 787),  // 1E256
    Entry(0xD226FC195C6A2F8C, 893),  // 1E288
    Entry(0x81842F29F2CCE376, 1000),  // 1E320
    Entry(0x9FA42700DB900AD2, 1106),  // 1E352
    Entry(0xC4C5E310AEF8AA17, 1212),  // 1E384
    Entry(0xF28A9C07E9B09C59, 1318),  // 1E416
    Entry(0x957A4AE1EBF7F3D4, 1425),  // 1E448
    Entry(0xB83ED8DC0795A262, 1531),  // 1E480
};
// 10^(512 i), i = 1 to 9; index 0 unused.
constexpr TExtended kLarge[10] = {
    Entry(0x8000000000000000, -63),
    Entry(0xE319A0AEA60E91C7, 1637),  // 1E512
    Entry(0xC976758681750C17, 3338),  // 1E1024
    Entry(0xB2B8353B3993A7E4, 5039),  // 1E1536
    Entry(0x9E8B3B5DC53D5DE5, 6740),  // 1E2048
    Entry(0x8CA554C020A1F0A6, 8441),  // 1E2560
    Entry(0xF9895D25D88B5A8B, 10141),  // 1E3072
    Entry(0xDD5DC8A2BF27F3F8, 11842),  // 1E3584
    Entry(0xC46052028A20979B, 13543),  // 1E4096
    Entry(0xAE3511626ED559F0, 15244),  // 1E4608
};

// |exponent| = 512 a + 32 b + c, with c from 0 to 31 indexing kSmall, b
// from 0 to 15 indexing kMiddle and a from 0 to 9 indexing kLarge.
constexpr int kMiddleStep = 32;   // 32 entries of kSmall
constexpr int kLargeStep = 512;   // 32 * 16: kMiddle's steps of 32
// 9 * 512 + 15 * 32 + 31 = 5119 is the largest scale the tables express.
constexpr int kFirstInexpressibleScale = 5120;  // 512 * 10: kLarge's steps of 512
static_assert(std::size(kSmall) == kMiddleStep && kMiddleStep * std::size(kMiddle) == kLargeStep &&
              kLargeStep * std::size(kLarge) == kFirstInexpressibleScale);

}  // namespace

TExtended ScaleByPowerOfTen(TExtended value, int exponent) {
  if (exponent == 0) return value;
  if (exponent >= kFirstInexpressibleScale) return TExtended::Infinity();
  if (exponent <= -kFirstInexpressibleScale) return TExtended{};
  const int magnitude = exponent > 0 ? exponent : -exponent;
  const int largeIndex = magnitude / kLargeStep;                 // a, 0 to 9
  const int middleIndex = magnitude % kLargeStep / kMiddleStep;  // b, 0 to 15
  const int smallIndex = magnitude % kMiddleStep;                // c, 0 to 31
  // A step beyond the range leaves an infinity that the next step keeps,
  // so the flags of the chain are read once, after its last step.
  TFloatFlags flags = 0;
  const auto step = exponent > 0 ? extended::Multiply : extended::Divide;
  value = step(value, kSmall[smallIndex], flags);
  if (middleIndex != 0) value = step(value, kMiddle[middleIndex], flags);
  if (largeIndex != 0) value = step(value, kLarge[largeIndex], flags);
  extended::RaiseFloatFaults(flags);
  return value;
}

}  // namespace tessolo
