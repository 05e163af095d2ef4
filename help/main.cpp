// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// tessolo-help <owner> <file> <command> <context>: shows one topic of the
// help file installed with Tessolo in a window of its own, which lives on
// after the program that started it. One viewer shows a help file: when
// one already does, this one hands it the request and ends. Exit code 0
// when the topic asked for was shown (here or by that viewer), 1 when the
// window showed the viewer's message instead, or when it could not be
// shown at all.
#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <exception>
#include <memory>
#include <utility>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "help_request.h"
#include "help_window.h"
#include "tessolo/help_command.h"
#include "tessolo/qt_support.h"
#include "viewer_channel.h"

namespace {
using namespace tessolo;
using namespace tessolo::help;

// SIGTERM and SIGINT end the viewer at any moment. While the message loop
// runs, they end it, so that the window closes and the exit code tells what
// it showed: the handler writes one byte to a socket that the loop watches.
// Before the loop runs (the file being read, parsed, laid out), or when the
// loop does not end within a second (busy with a long layout), the signal
// ends the process as if it had no handler.
int signalSockets[2] = {-1, -1};
volatile sig_atomic_t loopRunning = 0;
volatile sig_atomic_t caughtSignal = 0;

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered as soon as the handler returns
}

void OnQuitSignal(int signal) {
  if (!loopRunning) return EndBySignal(signal);
  caughtSignal = signal;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
  ::alarm(1);
}

void OnAlarm(int) { EndBySignal(caughtSignal != 0 ? caughtSignal : SIGTERM); }

void CatchQuitSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnAlarm;
  ::sigaction(SIGALRM, &action, nullptr);
}

int Run(int argc, char* argv[]) {
  // The four arguments are the viewer's, checked here; Qt sees the
  // program's name only, so that none of them is taken for a Qt option.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // The request is checked and its file found once; a request that cannot
  // be served gets the page that says why.
  HelpRequest request;
  QString path;
  QString failure;
  try {
    request = ParseArguments(arguments);
    if (request.Command != HELP_CONTEXT) throw HelpError(message::UnsupportedCommand(request.Command));
    // Looked up first in the viewer's own folder.
    path = FindHelpFile(request.File, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
  } catch (...) {
    failure = MessageOf(std::current_exception());
  }
  std::unique_ptr<ViewerChannel> channel = path.isEmpty() ? nullptr : ViewerChannel::Of(path);
  if (channel) {
    switch (channel->ClaimOrHandOver(request.Context)) {
      case ViewerChannel::Claim::kShownThere: return 0;
      case ViewerChannel::Claim::kMessageThere: return 1;
      case ViewerChannel::Claim::kAlone: channel.reset(); break;
      case ViewerChannel::Claim::kServe: break;
    }
  }

  // Qt's fatal message during start-up, that it cannot open a display or
  // set up its platform: reported in French, and the viewer ends with exit
  // code 1 right there. Qt's own (English) notes on the way are held back
  // until start-up is over, and dropped if it fails.
  qtsupport::BeginStartup([] { Report(message::NoDisplay()); }, qtsupport::TStartupNotes::kHoldBack);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qtsupport::EndStartup();
  // The window's class and application id, which the viewer's desktop
  // entry names.
  QApplication::setApplicationName(QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size()));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kHelpViewerDesktopId.data(), kHelpViewerDesktopId.size()));
  qtsupport::InstallFrenchQtTexts(application);
  if (signalSockets[0] >= 0) {
    auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
  }

  // The file is read once; every request is answered from what was read.
  std::shared_ptr<const HelpFile> file;
  if (failure.isEmpty()) {
    try {
      file = std::make_shared<const HelpFile>(HelpFile::Load(path, request.File));
    } catch (...) {
      failure = MessageOf(std::current_exception());
    }
  }
  const auto pageOf = [&](quint32 context) { return file ? TopicPage(file, context) : MessagePage(failure); };
  HelpPage page = pageOf(request.Context);
  const bool topicShown = page.IsTopic;
  if (!topicShown) Report(page.Message);

  HelpWindow window(std::move(page));
  if (channel) {
    channel->Listen([&](quint32 context) {
      window.Present(pageOf(context));
      return window.Page().IsTopic;
    });
  }
  window.show();
  loopRunning = 1;
  const int code = QApplication::exec();
  loopRunning = 0;
  return code != 0 ? code : (topicShown ? 0 : 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Without the socket the loop cannot be told: a signal then ends the
  // viewer as if it had no handler.
  CatchQuitSignals();
  try {
    return Run(argc, argv);
  } catch (...) {
    Report(MessageOf(std::current_exception()));
  }
  return 1;
}
