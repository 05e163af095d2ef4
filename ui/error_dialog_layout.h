// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The error dialog's measures, from the dialog font and the message.
// Pure arithmetic, in pixels.
#pragma once

namespace tessolo {

struct TBox {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TBox&, const TBox&) = default;
};

struct TErrorDialogLayout {
  int sideMargin, topMargin, iconGap, rowGap, buttonWidth, buttonHeight, buttonGap;
  int clientWidth, clientHeight;
  TBox image, message, ok;
};

// a * b / c rounded to the nearest whole number, halves upward.
constexpr int Scaled(int a, int b, int c) noexcept { return (2 * a * b + c) / (2 * c); }

// letterWidth: the average width of the 52 letters of the dialog font,
// letterHeight: their height; messageWidth x messageHeight: the message
// word-wrapped in a box half the screen wide; icon: the side of the error
// icon, 32 on a screen of 96 pixels per inch. The dialog has one button.
TErrorDialogLayout ErrorDialogLayout(int letterWidth, int letterHeight, int messageWidth, int messageHeight,
                                     int icon = 32);

// The layout with every measure divided by ratio: from the screen's pixels
// to Qt's logical ones. Places are rounded, sizes rounded up, so that what
// was measured still fits.
TErrorDialogLayout InLogicalPixels(const TErrorDialogLayout& layout, double ratio);

// The place of a window of that outer size centred on the screen.
constexpr int CentredOrigin(int screenExtent, int windowExtent) noexcept {
  return screenExtent / 2 - windowExtent / 2;
}

}  // namespace tessolo
