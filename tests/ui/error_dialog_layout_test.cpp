// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "error_dialog_layout.h"

namespace tessolo {
namespace {

TEST(Scaled, RoundsHalvesUpward) {
  EXPECT_EQ(Scaled(8, 6, 4), 12);
  EXPECT_EQ(Scaled(10, 13, 8), 16);   // 16.25
  EXPECT_EQ(Scaled(14, 13, 8), 23);   // 22.75
  EXPECT_EQ(Scaled(10, 7, 4), 18);    // 17.5, a half: upward
  EXPECT_EQ(Scaled(8, 13, 8), 13);
}

TEST(ErrorDialogLayout, OneLineMessage) {
  const TErrorDialogLayout l = ErrorDialogLayout(6, 13, 120, 13);
  EXPECT_EQ(l.sideMargin, 12);
  EXPECT_EQ(l.topMargin, 13);
  EXPECT_EQ(l.iconGap, 15);
  EXPECT_EQ(l.rowGap, 16);
  EXPECT_EQ(l.buttonWidth, 75);
  EXPECT_EQ(l.buttonHeight, 23);
  EXPECT_EQ(l.buttonGap, 6);
  EXPECT_EQ(l.clientWidth, 191);
  // A one-line message still gets a block 32 pixels high.
  EXPECT_EQ(l.clientHeight, 97);
  EXPECT_EQ(l.image, (TBox{12, 13, 32, 32}));
  EXPECT_EQ(l.message, (TBox{59, 13, 120, 13}));
  EXPECT_EQ(l.ok, (TBox{58, 61, 75, 23}));
}

TEST(ErrorDialogLayout, MultiLineMessage) {
  // Three lines of 13 pixels: the block is the message's height.
  const TErrorDialogLayout l = ErrorDialogLayout(6, 13, 300, 39);
  EXPECT_EQ(l.clientWidth, 300 + 15 + 32 + 24);
  EXPECT_EQ(l.clientHeight, 39 + 23 + 16 + 26);
  EXPECT_EQ(l.ok, (TBox{(371 - 75) / 2, 39 + 13 + 16, 75, 23}));
}

TEST(ErrorDialogLayout, NarrowMessageTakesTheButtonRowWidth) {
  const TErrorDialogLayout l = ErrorDialogLayout(6, 13, 10, 13);
  EXPECT_EQ(l.clientWidth, 75 + 24);
  EXPECT_EQ(l.ok.left, 12);
}

// At 192 dots per inch the form's font is 22 pixels: W = 13, H = 25, and the
// icon is 64 pixels; each measure is rounded by the formula, not doubled.
TEST(ErrorDialogLayout, AtTwiceTheResolution) {
  const TErrorDialogLayout l = ErrorDialogLayout(13, 25, 419, 25, 64);
  EXPECT_EQ(l.sideMargin, 26);
  EXPECT_EQ(l.topMargin, 25);
  EXPECT_EQ(l.iconGap, 33);   // 32.5, upward
  EXPECT_EQ(l.rowGap, 31);    // 31.25
  EXPECT_EQ(l.buttonWidth, 163);  // 162.5, upward
  EXPECT_EQ(l.buttonHeight, 44);   // 43.75
  EXPECT_EQ(l.clientWidth, 568);
  EXPECT_EQ(l.clientHeight, 189);
  EXPECT_EQ(l.image, (TBox{26, 25, 64, 64}));
  EXPECT_EQ(l.message, (TBox{123, 25, 419, 25}));
  EXPECT_EQ(l.ok, (TBox{202, 120, 163, 44}));
}

// Qt places widgets in logical pixels: places rounded, sizes rounded up so
// that the measured message still fits.
TEST(InLogicalPixels, HalvesForTwiceTheResolution) {
  const TErrorDialogLayout l = InLogicalPixels(ErrorDialogLayout(13, 25, 419, 25, 64), 2);
  EXPECT_EQ(l.clientWidth, 284);
  EXPECT_EQ(l.clientHeight, 95);  // 94.5
  EXPECT_EQ(l.image, (TBox{13, 13, 32, 32}));
  EXPECT_EQ(l.message, (TBox{62, 13, 210, 13}));
  EXPECT_EQ(l.ok, (TBox{101, 60, 82, 22}));
  const TErrorDialogLayout same = ErrorDialogLayout(6, 13, 120, 13);
  EXPECT_EQ(InLogicalPixels(same, 1).ok, same.ok);
}

TEST(CentredOrigin, HalvesDropTheirFraction) {
  EXPECT_EQ(CentredOrigin(1024, 197), 512 - 98);
  EXPECT_EQ(CentredOrigin(1025, 200), 412);
}

}  // namespace
}  // namespace tessolo
