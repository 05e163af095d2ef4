// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu bar's look in its keyboard mode, which a lone Alt starts: the
// current command is drawn highlighted, as while it is pressed. Some styles
// (Fusion among them) highlight a command only while it is pressed or its
// drop-down is open, and these commands have no drop-down: without this,
// nothing would show that the next Enter chooses "Quitter".
#pragma once

#include <QProxyStyle>

namespace tessolo {

class TMenuBarStyle : public QProxyStyle {
 public:
  // Over the application's style.
  TMenuBarStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace tessolo
