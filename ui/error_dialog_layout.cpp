#include "error_dialog_layout.h"

#include <algorithm>

namespace tessolo {

TErrorDialogLayout ErrorDialogLayout(int W, int H, int messageWidth, int messageHeight) {
  constexpr int kIcon = 32;
  constexpr int kButtons = 1;
  TErrorDialogLayout l{};
  l.SideMargin = Scaled(8, W, 4);
  l.TopMargin = Scaled(8, H, 8);
  l.IconGap = Scaled(10, W, 4);
  l.RowGap = Scaled(10, H, 8);
  l.ButtonW = Scaled(50, W, 4);
  l.ButtonH = Scaled(14, H, 8);
  l.ButtonGap = Scaled(4, W, 4);

  const int blockWidth = messageWidth + l.IconGap + kIcon;
  const int blockHeight = std::max(messageHeight, kIcon);
  const int rowWidth = kButtons * l.ButtonW + (kButtons - 1) * l.ButtonGap;
  l.clientWidth = std::max(blockWidth, rowWidth) + 2 * l.SideMargin;
  l.clientHeight = blockHeight + l.ButtonH + l.RowGap + 2 * l.TopMargin;

  l.Image = {l.SideMargin, l.TopMargin, kIcon, kIcon};
  l.Message = {l.SideMargin + kIcon + l.IconGap, l.TopMargin, messageWidth, messageHeight};
  l.OK = {(l.clientWidth - rowWidth) / 2, blockHeight + l.TopMargin + l.RowGap, l.ButtonW, l.ButtonH};
  return l;
}

}  // namespace tessolo
