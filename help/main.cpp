// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// tessolo-help <owner> <file> <command> <context>: shows one topic of a
// help file in a window of its own, which lives on after the program that
// started it. One viewer shows a help file: when one already does, this
// one hands it the request and ends. Exit code 0 when the topic asked for
// was shown (here or by that viewer), 1 when the window showed the
// viewer's message instead, or when it could not be shown at all.
#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "help_lookup.h"
#include "help_request.h"
#include "help_window.h"
#include "tessolo/help_command.h"
#include "viewer_channel.h"

namespace {

using namespace tessolo;
using namespace tessolo::help;

void Report(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", kHelpViewerName.data(), message.toLocal8Bit().constData());
}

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
  if (!loopRunning) {
    EndBySignal(signal);
    return;
  }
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

void QuitOnCaughtSignals(QApplication& application) {
  if (signalSockets[0] < 0) return;
  auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
}

// Qt ends the process itself when it cannot open a display or set up its
// platform: that is reported in French and the viewer ends with exit code
// 1 right here, before Qt aborts. Qt's own (English) notes on the way there
// are held back until start-up is over, and dropped if it fails.
bool startingUp = false;
QtMessageHandler previousHandler = nullptr;
QStringList heldNotes;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (startingUp) {
    if (type == QtFatalMsg) {
      Report(message::NoDisplay());
      std::_Exit(1);
    }
    heldNotes << qFormatLogMessage(type, context, text);
    return;
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

void EndStartup() {
  startingUp = false;
  for (const QString& note : std::exchange(heldNotes, {})) {
    std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
  }
}

// The request, when its four arguments are right.
std::optional<HelpRequest> RequestOf(const QStringList& arguments) {
  try {
    return ParseArguments(arguments);
  } catch (const HelpError&) {
    return std::nullopt;
  }
}

// The request's help file, resolved, when the request is for a context of
// a file that is there; the viewer's channel is that file's.
std::optional<std::string> RequestedFile(const HelpRequest& request, const std::string& programDir) {
  if (request.Command != HELP_CONTEXT) return std::nullopt;
  const auto found = FindHelpFile(QFile::encodeName(request.File).toStdString(), programDir);
  if (!found) return std::nullopt;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(found->c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

enum class THandOver { kShownThere, kMessageThere, kServe, kAlone };

// Claims the file's channel; while another viewer holds it, hands it the
// request. That viewer may still be starting: it is asked again for a
// while, after which this one shows the topic itself.
THandOver ClaimOrHandOver(const std::string& file, quint32 context, quint64 owner,
                          std::unique_ptr<TViewerChannel>& channel) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(5);
  while (true) {
    switch (TViewerChannel::Claim(file, channel)) {
      case TViewerChannel::TClaim::kClaimed:
        return THandOver::kServe;
      case TViewerChannel::TClaim::kUnavailable:
        return THandOver::kAlone;
      case TViewerChannel::TClaim::kHeldByAnother:
        switch (SendRequest({file, context, owner}, 2000)) {
          case TAnswer::kShown: return THandOver::kShownThere;
          case TAnswer::kMessage: return THandOver::kMessageThere;
          default: break;
        }
        break;
    }
    if (steady_clock::now() >= deadline) return THandOver::kAlone;
    std::this_thread::sleep_for(milliseconds(100));
  }
}

int Run(int argc, char* argv[]) {
  // The four arguments are the viewer's, checked here; Qt sees the
  // program's name only, so that none of them is taken for a Qt option.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const std::string programDir = ProgramDir("/proc/self/exe");

  // The arguments are checked and the file looked up once; a request that
  // names no file found gets the page that says why.
  const std::optional<HelpRequest> request = RequestOf(arguments);
  const std::optional<std::string> file = request ? RequestedFile(*request, programDir) : std::nullopt;
  std::unique_ptr<TViewerChannel> channel;
  if (file) {
    switch (ClaimOrHandOver(*file, request->Context, request->Owner, channel)) {
      case THandOver::kShownThere: return 0;
      case THandOver::kMessageThere: return 1;
      default: break;
    }
  }

  startingUp = true;
  previousHandler = qInstallMessageHandler(StartupMessageHandler);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  EndStartup();
  QApplication::setApplicationName(QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size()));
  TranslateQtTexts(application);
  QuitOnCaughtSignals(application);

  const QString filePath = file ? QFile::decodeName(QByteArray::fromStdString(*file)) : QString();
  HelpPage page = file ? PageForContext(filePath, request->File, request->Context)
                       : PageForArguments(arguments, QString::fromStdString(programDir));
  const bool topicShown = page.IsTopic;
  if (!topicShown) Report(page.Message);

  HelpWindow window(std::move(page));
  if (channel) new ChannelServer(std::move(channel), filePath, request->File, window);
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
