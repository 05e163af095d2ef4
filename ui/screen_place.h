// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a window of a given outer size opens: at its own place when it
// stands whole on the screen there, else moved only as far as it must be.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tessolo {

// The place nearest to `place` at which `outer` lies within `screen`, in
// one unit (Qt's logical pixels). A window wider or higher than the screen
// keeps its left or top edge on the screen's.
QPoint ScreenPlace(QPoint place, QSize outer, const QRect& screen);

// ScreenPlace on the part of the window's screen that windows may take
// (panels left out).
QPoint ScreenPlace(const QWidget& window, QPoint place, QSize outer);

}  // namespace tessolo
