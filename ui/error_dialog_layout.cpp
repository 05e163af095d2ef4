// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "error_dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace tessolo {

// The icon and the message sit side by side in one block, and the button row is centred beneath
// it.
TErrorDialogLayout ErrorDialogLayout(int letterWidth, int letterHeight, int messageWidth, int messageHeight,
                                     int icon) {
  constexpr int kButtons = 1;
  TErrorDialogLayout l{};
  l.sideMargin = Scaled(8, letterWidth, 4);
  l.topMargin = Scaled(8, letterHeight, 8);
  l.iconGap = Scaled(10, letterWidth, 4);
  l.rowGap = Scaled(10, letterHeight, 8);
  l.buttonWidth = Scaled(50, letterWidth, 4);
  l.buttonHeight = Scaled(14, letterHeight, 8);
  l.buttonGap = Scaled(4, letterWidth, 4);

  // A message 200 wide, a gap of 15 and a 32-pixel icon make a block 247 wide.
  const int blockWidth = messageWidth + l.iconGap + icon;
  const int blockHeight = std::max(messageHeight, icon);
  // With one button the gap term is zero, so the row is just the button's width.
  const int rowWidth = kButtons * l.buttonWidth + (kButtons - 1) * l.buttonGap;
  // The wider of block and row sets the width, so a short message still leaves room for the
  // button.
  l.clientWidth = std::max(blockWidth, rowWidth) + 2 * l.sideMargin;
  l.clientHeight = blockHeight + l.buttonHeight + l.rowGap + 2 * l.topMargin;

  l.image = {l.sideMargin, l.topMargin, icon, icon};
  l.message = {l.sideMargin + icon + l.iconGap, l.topMargin, messageWidth, messageHeight};
  // The row's left edge rounds down: (263 − 75) / 2 gives 94.
  l.ok = {(l.clientWidth - rowWidth) / 2, blockHeight + l.topMargin + l.rowGap, l.buttonWidth, l.buttonHeight};
  return l;
}

TErrorDialogLayout InLogicalPixels(const TErrorDialogLayout& layout, double ratio) {
  // At a ratio of 1 the measures are already logical pixels.
  if (ratio == 1) return layout;
  const auto place = [ratio](int measure) { return static_cast<int>(std::lround(measure / ratio)); };
  // Sizes round up and positions to the nearest: at ratio 2 a width of 75 becomes 38, and a left
  // of 15 becomes 8.
  const auto size = [ratio](int measure) { return static_cast<int>(std::ceil(measure / ratio)); };
  const auto box = [&](const TBox& b) { return TBox{place(b.left), place(b.top), size(b.width), size(b.height)}; };
  TErrorDialogLayout l = layout;
  for (int* measure : {&l.sideMargin, &l.topMargin, &l.iconGap, &l.rowGap, &l.buttonGap}) *measure = place(*measure);
  for (int* measure : {&l.buttonWidth, &l.buttonHeight, &l.clientWidth, &l.clientHeight}) *measure = size(*measure);
  l.image = box(layout.image);
  l.message = box(layout.message);
  l.ok = box(layout.ok);
  return l;
}

}  // namespace tessolo
