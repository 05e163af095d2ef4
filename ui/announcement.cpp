// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tessolo {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Parented to the window as a QObject, so it is destroyed with the window whose texts it
// announces.
TAnnouncement::TAnnouncement(QWidget* window) : QObject(window), window_(window) {}

void TAnnouncement::Announce(const QString& text) {
  if (text.isEmpty()) return;
  // The window itself is the event's source, so no widget has to take the focus for the text to be
  // spoken.
  QAccessibleAnnouncementEvent event(window_, text);
  QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Its own class, so that AnnouncementAccessible can tell it apart by class name and give it the
// status bar role.
class TStatusBar : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

// Named by the text it announces.
class TNotification : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // Set by Announce before each showing and read back as the accessible name.
  QString text;
};

// The status bar has no name; its notification is named by its text.
class TAnnouncementAccessible : public QAccessibleWidget {
 public:
  TAnnouncementAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    // For the status bar the cast gives null, so its name stays empty.
    const auto* notification = qobject_cast<const TNotification*>(widget());
    return notification != nullptr ? notification->text : QString();
  }
};

}  // namespace

// Gives null for any other class, which leaves the widget to Qt's other factories.
QAccessibleInterface* AnnouncementAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TNotification::staticMetaObject.className())) {
    // The class name has matched, so the object is a TNotification and the cast holds.
    return new TAnnouncementAccessible(static_cast<QWidget*>(object), QAccessible::Notification);
  }
  if (className == QLatin1String(TStatusBar::staticMetaObject.className())) {
    return new TAnnouncementAccessible(static_cast<QWidget*>(object), QAccessible::StatusBar);
  }
  return nullptr;
}

namespace {

// No size and no focus: the widget is never drawn and Tab never lands on it.
QWidget* Hidden(QWidget* widget) {
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setGeometry(0, 0, 0, 0);
  return widget;
}

}  // namespace

TAnnouncement::TAnnouncement(QWidget* window) : QObject(window), window_(window) {
  QWidget* bar = Hidden(new TStatusBar(window_));
  bar->setObjectName(QStringLiteral("Annonce"));
  notification_ = Hidden(new TNotification(bar));
  // Hidden from the start, so that even the first Announce shows it anew.
  notification_->hide();
}

void TAnnouncement::Announce(const QString& text) {
  if (text.isEmpty()) return;
  // The cast holds because notification_ is only ever the TNotification made in the constructor.
  static_cast<TNotification*>(notification_)->text = text;
  // Shown anew, the notification is spoken with its new name.
  notification_->hide();
  notification_->show();
}

#endif

}  // namespace tessolo

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "announcement.moc"
#endif
