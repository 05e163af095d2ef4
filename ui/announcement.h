// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Has a screen reader speak a text at once while the keyboard focus stays
// where it is: the one place that knows how an announcement reaches the
// assistive technologies.
#pragma once

#include <QAccessibleInterface>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace tessolo {

// Qt 6.8 and later send their announcement event from the window. Before
// it there is none, and a changed name or description reaches the screen
// reader without its text; what Orca speaks there is a notification, shown
// anew inside a status bar (its text alone, without a role name). The
// status bar and its notification have no size: nothing of them is seen.
class TAnnouncement : public QObject {
 public:
  // Made inside the window whose texts it announces.
  explicit TAnnouncement(QWidget* window);

  // Speaks text once; an empty text says nothing.
  void Announce(const QString& text);

 private:
  QWidget* window_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  QWidget* notification_;
#endif
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The accessible interfaces of the status bar and its notification.
QAccessibleInterface* AnnouncementAccessible(const QString& className, QObject* object);
#endif

}  // namespace tessolo
