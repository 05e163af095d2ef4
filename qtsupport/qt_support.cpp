// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/qt_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <utility>

// The icon lives in the library's resources, which a program linking the
// library statically registers by name, outside any namespace.
static void RegisterIcon() { Q_INIT_RESOURCE(program_icon); }

namespace tessolo::qtsupport {

QIcon ProgramIcon() {
  RegisterIcon();
  QIcon icon;
  for (const QFileInfo& image : QDir(QStringLiteral(":/MAINICON")).entryInfoList()) icon.addFile(image.filePath());
  return icon;
}

bool InstallFrenchQtTexts(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

namespace {

// The handler is a plain function of Qt's: its state is the process's.
bool startingUp = false;
void (*reportFatal)() = nullptr;
TStartupNotes startupNotes = TStartupNotes::kPassOn;
QtMessageHandler previousHandler = nullptr;
QStringList heldNotes;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (startingUp) {
    if (type == QtFatalMsg) {
      startingUp = false;
      reportFatal();
      std::_Exit(1);
    }
    if (startupNotes == TStartupNotes::kHoldBack) {
      heldNotes << qFormatLogMessage(type, context, text);
      return;
    }
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

void BeginStartup(void (*report)(), TStartupNotes notes) {
  // GTK's platform theme initialises GTK inside the process, and GTK then
  // registers an accessible application of its own, empty, beside Qt's: a
  // screen reader would list the program twice. GTK leaves its bridge out
  // when NO_AT_BRIDGE is set before it starts; Qt's bridge ignores it.
  qputenv("NO_AT_BRIDGE", "1");
  reportFatal = report;
  startupNotes = notes;
  startingUp = true;
  previousHandler = qInstallMessageHandler(StartupMessageHandler);
}

void EndStartup() {
  startingUp = false;
  for (const QString& note : std::exchange(heldNotes, {})) {
    std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
  }
}

TFramePlacement::TFramePlacement(QWidget& window, TPlace place)
    : QObject(&window), window_(window), place_(std::move(place)) {
  window.installEventFilter(this);
}

bool TFramePlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && !framed_) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize: QTimer::singleShot(0, this, [this] { Run(); }); break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TFramePlacement::Run() {
  if (framed_ || !window_.isVisible()) return;
  // On Wayland the compositor places the window and its size is that of its
  // contents. A title bar lies outside them: the compositor's, or Qt's own
  // where the compositor draws none (its frame margins then); neither
  // counts.
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  const QWindow* window = window_.windowHandle();
  const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
  framed_ = !frame.isNull();
  place_(wayland ? QMargins() : frame, framed_);
}

}  // namespace tessolo::qtsupport
