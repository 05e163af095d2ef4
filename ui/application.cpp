// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include <QAccessible>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "announcement.h"
#include "error_dialog.h"
#include "error_reporting.h"
#include "list_box_accessible.h"
#include "tessolo/help_command.h"
#include "tessolo/qt_support.h"

#ifndef TESSOLO_HELPER_FROM_PROGRAM
#error "TESSOLO_HELPER_FROM_PROGRAM: the helper folder relative to the program's folder"
#endif

namespace tessolo {

QFont DefaultFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  font.setPixelSize(static_cast<int>(std::lround(11 * dpi / 96)));
  return font;
}

namespace {

// Beside the program in the build tree; in its helper folder once installed.
QString HelpViewerPath() {
  const QDir programDir(QCoreApplication::applicationDirPath());
  const QString name = QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size());
  for (const QString& candidate : {programDir.filePath(name),
                                   programDir.filePath(QStringLiteral(TESSOLO_HELPER_FROM_PROGRAM "/") + name)}) {
    if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
  }
  return {};
}

// Starts the help viewer detached and asks nothing of it: a viewer that
// finds another showing the file hands the request over itself, so that
// "Aide" never waits on a viewer, however slow or stopped.
bool ShowHelp(const QString& viewer, const QStringList& arguments) {
  return QProcess::startDetached(viewer, arguments);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      helpLauncher_(ShowHelp) {
  // What assistive technologies see of the program's own widgets.
  QAccessible::installFactory(ListBoxAccessible);
  QAccessible::installFactory(ErrorDialogAccessible);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  QAccessible::installFactory(AnnouncementAccessible);
#endif
  // The icon once the event loop runs, after the window is shown: on X11 Qt
  // turns each of its sizes into the window's _NET_WM_ICON, a tenth of a
  // bare window's start-up, which then no longer delays the window itself.
  QMetaObject::invokeMethod(
      this, [this] { setWindowIcon(qtsupport::ProgramIcon()); }, Qt::QueuedConnection);
  // Set explicitly, the font stays whatever font a platform theme offers.
  setFont(DefaultFont());
  qtsupport::InstallFrenchQtTexts(*this);
  // Settings notices reach the application object and every window.
  installEventFilter(this);
}

bool TApplication::HelpContext(quint32 context) {
  if (helpFile_.isEmpty()) return false;
  const QString viewer = HelpViewerPath();
  if (viewer.isEmpty()) return false;
  return helpLauncher_(viewer, {helpFile_, QString::number(context)});
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
      if (watched == this || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())) {
        Guarded([this] { emit SettingsChanged(); });
      }
      break;
    default: break;
  }
  return QApplication::eventFilter(watched, event);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentFailure(std::current_exception());
    return false;
  }
}

void TApplication::ReportCurrentFailure(std::exception_ptr failure) noexcept {
  if (reporting_) return;
  reporting_ = true;
  ReportFailure(title_, failure);
  reporting_ = false;
}

}  // namespace tessolo
