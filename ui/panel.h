// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The panel across the top of the window: a raised edge one pixel wide in
// the colour of buttons, with no text and no tab stop.
#pragma once

#include <QFrame>

namespace tessolo {

class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
};

}  // namespace tessolo
