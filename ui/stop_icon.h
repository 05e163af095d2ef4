// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The error dialog's stop icon: a red disc with a white cross, drawn for a
// screen's device pixel ratio, so that it is sharp at every scale factor
// (the style's own is one image of 32 x 32 pixels, blurred when scaled).
#pragma once

#include <QPixmap>

namespace tessolo {

// 32 x 32 logical pixels, drawn on as many device pixels as cover them at
// devicePixelRatio, which the pixmap carries.
QPixmap StopIcon(qreal devicePixelRatio);

}  // namespace tessolo
