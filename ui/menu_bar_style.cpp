// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu_bar_style.h"

#include <QApplication>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace tessolo {

TMenuBarStyle::TMenuBarStyle() : QProxyStyle(QApplication::style()->name()) {}

void TMenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  // In keyboard mode the menu bar has the focus and a current command.
  if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) && widget != nullptr &&
      widget->hasFocus()) {
    QStyleOptionMenuItem highlighted(*item);
    highlighted.state |= State_Sunken;
    QProxyStyle::drawControl(element, &highlighted, painter, widget);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace tessolo
