#include "application.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>

#include "error_reporting.h"
#include "tessolo/number_text.h"

#ifndef TESSOLO_HELPER_FROM_PROGRAM
#error "TESSOLO_HELPER_FROM_PROGRAM: the helper folder relative to the program's folder"
#endif

namespace tessolo {

TApplication* Application = nullptr;

TApplication::TApplication(QApplication& application) : application_(application) {
  StartDetached = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  Application = this;
  // Settings notices reach the application object and every window.
  application_.installEventFilter(this);
}

TApplication::~TApplication() {
  mainForm_.reset();
  Application = nullptr;
}

int TApplication::Run() {
  if (mainForm_) mainForm_->show();
  return application_.exec();
}

void TApplication::Terminate() {
  QMetaObject::invokeMethod(&application_, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString TApplication::HelpViewerPath() const {
  // Beside the program in the build tree; in its helper folder once installed.
  const QDir programDir(QCoreApplication::applicationDirPath());
  for (const QString& candidate : {programDir.filePath("tessolo-help"),
                                   programDir.filePath(TESSOLO_HELPER_FROM_PROGRAM "/tessolo-help")}) {
    if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
  }
  return {};
}

bool TApplication::HelpContext(int context) {
  if (HelpFile.isEmpty()) return false;
  const QString viewer = HelpViewerPath();
  if (viewer.isEmpty()) return false;
  const QString owner = mainForm_ ? QString::number(mainForm_->winId()) : QStringLiteral("0");
  return StartDetached(viewer, {owner, HelpFile, QString::number(HELP_CONTEXT), QString::number(context)});
}

void TApplication::HandleException(std::exception_ptr failure) noexcept { ReportFailure(failure); }

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
      // A notice that the system's settings changed: the decimal separator
      // may have changed with them. Each notice reaches the application and
      // every window; reading it once per window is cheap.
      if (watched == &application_ || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())) {
        ReadDecimalMark();
      }
      break;
    default: break;
  }
  return false;
}

}  // namespace tessolo
