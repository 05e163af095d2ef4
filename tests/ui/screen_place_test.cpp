// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_place.h"

#include <gtest/gtest.h>

namespace tessolo {
namespace {

struct TPlaceCase {
  const char* name;
  QRect screen;
  QPoint expected;
};

// The window's own place and outer size, in Qt's logical pixels.
constexpr QPoint kPlace(194, 223);
constexpr QSize kOuter(509, 310);

class ScreenPlaceTest : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(ScreenPlaceTest, MovesOnlyAsFarAsTheScreenAsks) {
  const TPlaceCase& c = GetParam();
  EXPECT_EQ(ScreenPlace(kPlace, kOuter, c.screen), c.expected);
  const QRect placed(ScreenPlace(kPlace, kOuter, c.screen), kOuter);
  if (c.screen.width() >= kOuter.width() && c.screen.height() >= kOuter.height()) {
    EXPECT_TRUE(c.screen.contains(placed)) << placed.x() << "," << placed.y();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPlaceTest,
    ::testing::Values(
        TPlaceCase{"LargeScreenKeepsThePlace", QRect(0, 0, 1920, 1080), kPlace},
        TPlaceCase{"ExactFitKeepsThePlace", QRect(0, 0, 703, 533), kPlace},
        // 1280 x 800 at a scale factor of 2: 640 x 400 logical pixels.
        TPlaceCase{"ScaledSmallScreenMovesLeftAndUp", QRect(0, 0, 640, 400), QPoint(131, 90)},
        TPlaceCase{"NarrowScreenMovesLeftOnly", QRect(0, 0, 600, 768), QPoint(91, 223)},
        TPlaceCase{"LowScreenMovesUpOnly", QRect(0, 0, 1024, 500), QPoint(194, 190)},
        // A panel at the top: the place already lies below it.
        TPlaceCase{"PanelAboveKeepsThePlace", QRect(0, 32, 1024, 736), kPlace},
        // A screen to the right of another, its origin not at 0.
        TPlaceCase{"SecondScreenBringsTheWindowOnIt", QRect(1024, 0, 800, 600), QPoint(1024, 223)},
        TPlaceCase{"TooSmallKeepsTheTopLeftOnTheScreen", QRect(0, 0, 320, 240), QPoint(0, 0)},
        TPlaceCase{"NoScreenKeepsThePlace", QRect(), kPlace}),
    [](const ::testing::TestParamInfo<TPlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessolo
