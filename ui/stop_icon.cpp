// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stop_icon.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace tessolo {

QPixmap StopIcon(qreal devicePixelRatio) {
  const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0 / 32);
  const int side = static_cast<int>(std::lround(32 * ratio));
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  // The ratio of the pixels actually used, so that 32 logical pixels fill
  // them exactly.
  pixmap.setDevicePixelRatio(side / 32.0);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x8B, 0x0F, 0x14), 1.0));
  painter.setBrush(QColor(0xD7, 0x26, 0x2D));
  painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
  painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
  painter.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
  return pixmap;
}

}  // namespace tessolo
