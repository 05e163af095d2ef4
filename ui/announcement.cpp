// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QtGlobal>

namespace tessolo {

namespace {

class TNotification : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

// The status bar has no name; its notification is named by the text.
class TAnnouncementAccessible : public QAccessibleWidget {
 public:
  TAnnouncementAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    const auto* notification = qobject_cast<const TNotification*>(widget());
    return notification != nullptr ? static_cast<const TAnnouncement*>(notification->parentWidget())->Text()
                                   : QString();
  }
};

QAccessibleInterface* AnnouncementFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TNotification::staticMetaObject.className())) {
    return new TAnnouncementAccessible(static_cast<QWidget*>(object), QAccessible::Notification);
  }
  if (className == QLatin1String(TAnnouncement::staticMetaObject.className())) {
    return new TAnnouncementAccessible(static_cast<QWidget*>(object), QAccessible::StatusBar);
  }
  return nullptr;
}

}  // namespace

TAnnouncement::TAnnouncement(QWidget* window) : QWidget(window) {
  static const bool installed = [] {
    QAccessible::installFactory(AnnouncementFactory);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("Annonce"));
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 0, 0);
  notification_ = new TNotification(this);
  notification_->setFocusPolicy(Qt::NoFocus);
  notification_->setGeometry(0, 0, 0, 0);
  notification_->hide();
}

void TAnnouncement::Announce(const QString& text) {
  if (text.isEmpty()) return;
  text_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(this, text);
  QAccessible::updateAccessibility(&event);
#else
  // Shown anew, the notification is spoken with its new name.
  notification_->hide();
  notification_->show();
#endif
}

}  // namespace tessolo

#include "announcement.moc"
