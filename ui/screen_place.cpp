// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tessolo {

namespace {

// Clamps with min before max, so an oversized window lands at start: place 900, size 509, screen
// 0..1280 gives min(900, 771) = 771; size 1400 gives max(0, -120) = 0.
int Within(int place, int size, int start, int length) {
  return std::max(start, std::min(place, start + length - size));
}

}  // namespace

QPoint ScreenPlace(QPoint place, QSize outer, const QRect& screen) {
  // An invalid screen rectangle leaves the place unmoved.
  if (!screen.isValid()) return place;
  return {Within(place.x(), outer.width(), screen.left(), screen.width()),
          Within(place.y(), outer.height(), screen.top(), screen.height())};
}

QPoint ScreenPlace(const QWidget& window, QPoint place, QSize outer) {
  const QScreen* screen = window.screen();
  // A window not yet on a screen is measured against the primary screen.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? ScreenPlace(place, outer, screen->availableGeometry()) : place;
}

}  // namespace tessolo
