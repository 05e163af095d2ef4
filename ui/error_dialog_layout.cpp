// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "error_dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace tessolo {

TErrorDialogLayout ErrorDialogLayout(int W, int H, int messageWidth, int messageHeight, int icon) {
  constexpr int kButtons = 1;
  TErrorDialogLayout l{};
  l.SideMargin = Scaled(8, W, 4);
  l.TopMargin = Scaled(8, H, 8);
  l.IconGap = Scaled(10, W, 4);
  l.RowGap = Scaled(10, H, 8);
  l.ButtonW = Scaled(50, W, 4);
  l.ButtonH = Scaled(14, H, 8);
  l.ButtonGap = Scaled(4, W, 4);

  const int blockWidth = messageWidth + l.IconGap + icon;
  const int blockHeight = std::max(messageHeight, icon);
  const int rowWidth = kButtons * l.ButtonW + (kButtons - 1) * l.ButtonGap;
  l.clientWidth = std::max(blockWidth, rowWidth) + 2 * l.SideMargin;
  l.clientHeight = blockHeight + l.ButtonH + l.RowGap + 2 * l.TopMargin;

  l.Image = {l.SideMargin, l.TopMargin, icon, icon};
  l.Message = {l.SideMargin + icon + l.IconGap, l.TopMargin, messageWidth, messageHeight};
  l.OK = {(l.clientWidth - rowWidth) / 2, blockHeight + l.TopMargin + l.RowGap, l.ButtonW, l.ButtonH};
  return l;
}

TErrorDialogLayout InLogicalPixels(const TErrorDialogLayout& layout, double ratio) {
  if (ratio == 1) return layout;
  const auto place = [ratio](int measure) { return static_cast<int>(std::lround(measure / ratio)); };
  const auto size = [ratio](int measure) { return static_cast<int>(std::ceil(measure / ratio)); };
  const auto box = [&](const TBox& b) { return TBox{place(b.left), place(b.top), size(b.width), size(b.height)}; };
  TErrorDialogLayout l = layout;
  for (int* measure : {&l.SideMargin, &l.TopMargin, &l.IconGap, &l.RowGap, &l.ButtonGap}) *measure = place(*measure);
  for (int* measure : {&l.ButtonW, &l.ButtonH, &l.clientWidth, &l.clientHeight}) *measure = size(*measure);
  l.Image = box(layout.Image);
  l.Message = box(layout.Message);
  l.OK = box(layout.OK);
  return l;
}

}  // namespace tessolo
