#include "error_reporting.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <string>

#include "application.h"
#include "tessolo/failure_report.h"
#include "text_conversion.h"

namespace tessolo {

namespace {

// Runs a dialog modally for the whole application: no other window of the
// program takes input until it is closed. The windows are blocked rather
// than disabled: disabling a window takes the focus from its edit line,
// which then loses its selection. Afterwards the window that was active is
// active again.
void RunModal(QDialog& dialog) {
  QPointer<QWidget> active = QApplication::activeWindow();
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.exec();
  if (active) active->activateWindow();
}

}  // namespace

void ShowErrorDialog(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), message, QMessageBox::Ok);
  RunModal(box);
}

void ReportFailure(std::exception_ptr failure) noexcept {
  try {
    const FailureDescription description = DescribeFailure(failure);
    const QString text = FromWindows1252(FailureText(description.message.value_or("")));
    const QString title = Application ? Application->Title : QString();

    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    RunModal(box);
  } catch (...) {
    // Nothing is left to report with.
  }
}

void ReportStartupFailure(std::exception_ptr failure, std::string_view programPath,
                          std::uint32_t codeAddress) noexcept {
  try {
    const std::string text = StartupFailureText(DescribeFailure(failure), programPath, codeAddress);
    if (qApp != nullptr) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur de l'application"),
                      FromWindows1252(text), QMessageBox::Ok);
      box.exec();
    } else {
      const QByteArray utf8 = FromWindows1252(text).toUtf8();
      std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stderr);
      std::fputc('\n', stderr);
    }
  } catch (...) {
  }
}

}  // namespace tessolo
