// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "error_reporting.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <string>

#include "error_dialog.h"
#include "stop_icon.h"
#include "tessolo/command_line.h"
#include "tessolo/failure_report.h"
#include "tessolo/text_conversion.h"
#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

// Ends a report whose window was destroyed from outside (a window
// manager's kill, `xdotool windowclose`): it counts as closed, as after
// Escape. Qt takes such a window for one that is merely not shown, and the
// report's loop would wait for ever.
class TGoneWindowWatcher : public QAbstractNativeEventFilter {
 public:
  explicit TGoneWindowWatcher(QDialog& dialog) : dialog_(dialog) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TGoneWindowWatcher() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (dialog_.testAttribute(Qt::WA_WState_Created) && destroyed->window == dialog_.winId()) {
      QMetaObject::invokeMethod(&dialog_, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QDialog& dialog_;
};

// Runs a dialog modally for the whole application: no other window of the
// program takes input and no menu command runs until it is closed. The
// windows are blocked rather than disabled, since disabling a window takes
// the focus from its edit line, which then loses its selection. Afterwards
// the window that was active is active again.
void RunModal(QDialog& dialog) {
  QPointer<QWidget> active = QApplication::activeWindow();
  dialog.setWindowModality(Qt::ApplicationModal);
  const TGoneWindowWatcher watcher(dialog);
  dialog.exec();
  if (active) active->activateWindow();
}

// A message box with the stop icon and an OK button drawn as the error
// dialog's; the text is shown as it stands, never read as markup.
void ShowStopBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  // The style's stop icon is one 32-pixel image, blurred when scaled: the
  // error dialog's own, drawn for the screen's pixel ratio, takes its place.
  box.setIconPixmap(StopIcon(box.devicePixelRatioF()));
  // A screen reader speaks the alert's labels with its title, but none that
  // takes the focus, as one that can be selected with the mouse does.
  box.setTextInteractionFlags(Qt::NoTextInteraction);
  box.addButton(new TDialogButton(&box), QMessageBox::AcceptRole);
  RunModal(box);
}

// The start-up report in Unicode: the program's file name joined in as it
// came, every character of it, whether Windows-1252 has it or not.
QString StartupReport(std::exception_ptr failure, std::string_view programPath) {
  const TStartupFailureText text = StartupFailureText(DescribeFailure(failure));
  return FromWindows1252(text.beforeName) +
         QString::fromStdString(windows1252::ShownUtf8(ProgramFileName(programPath))) +
         FromWindows1252(text.afterName);
}

}  // namespace

void ShowErrorDialog(const QString& message) {
  TErrorDialog dialog(message);
  RunModal(dialog);
}

void ReportFailure(const QString& title, std::exception_ptr failure) noexcept {
  try {
    const TFailureDescription description = DescribeFailure(failure);
    ShowStopBox(title, FromWindows1252(FailureText(description.message.value_or(""))));
  } catch (...) {
    // Nothing is left to report with.
  }
}

void ReportStartupFailure(std::exception_ptr failure, std::string_view programPath) noexcept {
  if (qApp == nullptr) {
    ReportStartupFailureOnStandardError(failure, programPath);
    return;
  }
  try {
    ShowStopBox(QStringLiteral("Erreur de l'application"), StartupReport(failure, programPath));
  } catch (...) {
  }
}

void ReportStartupFailureOnStandardError(std::exception_ptr failure, std::string_view programPath) noexcept {
  try {
    // The program's name came from outside: none of its control characters
    // may take effect on a terminal.
    qtsupport::WriteText(stderr, qtsupport::VisibleControls(StartupReport(failure, programPath)) + u'\n');
  } catch (...) {
  }
}

}  // namespace tessolo
