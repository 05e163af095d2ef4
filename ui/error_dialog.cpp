// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "error_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <climits>
#include <cmath>

#include "stop_icon.h"
#include "tessolo/qt_support.h"

namespace tessolo {

TDialogButton::TDialogButton(QWidget* parent) : QPushButton(QStringLiteral("OK"), parent) {}

void TDialogButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    event->ignore();
    return;
  }
  QPushButton::keyPressEvent(event);
}

namespace {

QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

// The layout's measures are the screen's pixels: on a screen that Qt
// scales (high resolution, QT_SCALE_FACTOR), the font is measured at its
// size there, the icon is as many times 32 pixels, and the result is then
// given in Qt's logical pixels. The formula's roundings thus fall where the
// screen's pixels are, not twice as coarse.
TErrorDialogLayout Measure(const QFont& font, const QString& message) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  QFont onScreen(font);
  onScreen.setPixelSize(static_cast<int>(std::lround(QFontInfo(font).pixelSize() * ratio)));
  const QFontMetrics metrics(onScreen);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int letterWidth = metrics.horizontalAdvance(letters) / 52;
  const int letterHeight = metrics.height();
  const int halfScreen = static_cast<int>(std::lround(ScreenRect().width() * ratio)) / 2;
  const QRect text = metrics.boundingRect(QRect(0, 0, halfScreen, INT_MAX / 2), Qt::TextWordWrap, message);
  const int icon = static_cast<int>(std::lround(32 * ratio));
  return InLogicalPixels(ErrorDialogLayout(letterWidth, letterHeight, text.width(), text.height(), icon), ratio);
}

QRect ToRect(const TBox& box) { return {box.left, box.top, box.width, box.height}; }

// The message is a paragraph, not a label: a screen reader speaks it as
// the alert's description once, not again as one of its labels.
class TMessageAccessible : public QAccessibleWidget {
 public:
  explicit TMessageAccessible(QLabel* message) : QAccessibleWidget(message, QAccessible::Paragraph) {}

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? static_cast<const QLabel*>(widget())->text() : QAccessibleWidget::text(kind);
  }
};

}  // namespace

QAccessibleInterface* ErrorDialogAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TErrorDialog::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
  }
  if (className == QLatin1String("QLabel")) {
    const auto* dialog = qobject_cast<const TErrorDialog*>(object->parent());
    if (dialog != nullptr && dialog->Message == object) return new TMessageAccessible(dialog->Message);
  }
  return nullptr;
}

TErrorDialog::TErrorDialog(const QString& message)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Erreur"));
  layout_ = Measure(font(), message);
  setFixedSize(layout_.clientWidth, layout_.clientHeight);

  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setPixmap(StopIcon(devicePixelRatioF()));
  Image->setGeometry(ToRect(layout_.image));

  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("Message"));
  Message->setTextFormat(Qt::PlainText);
  Message->setWordWrap(true);
  Message->setText(message);
  // A screen reader speaks an alert's description with its title, where
  // it would speak its labels only from three words on.
  setAccessibleDescription(message);
  Message->setGeometry(ToRect(layout_.message));

  OK = new TDialogButton(this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setGeometry(ToRect(layout_.ok));
  OK->setDefault(true);
  OK->setFocus();
  // OK is also the cancel button: Escape closes the dialog through it.
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);

  Centre(QMargins());
  new qtsupport::TFramePlacement(*this, [this](const QMargins& frame, bool) { Centre(frame); });
}

// Centred on the screen, not on the main window, by its outer size.
void TErrorDialog::Centre(const QMargins& frame) {
  const QRect screen = ScreenRect();
  move(screen.left() + CentredOrigin(screen.width(), width() + frame.left() + frame.right()),
       screen.top() + CentredOrigin(screen.height(), height() + frame.top() + frame.bottom()));
}

}  // namespace tessolo
