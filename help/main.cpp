// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// tessolo-help FILE CONTEXT: one topic of an installed help file, in a
// window of its own or handed to the viewer that already shows the file.
#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "help_request.h"
#include "help_window.h"
#include "tessolo/help_command.h"
#include "tessolo/qt_support.h"
#include "viewer_channel.h"

namespace tessolo::help {
namespace {

// Once the viewer knows what it shows, SIGTERM and SIGINT end its loop with
// the exit code of what it showed (the handler writes to a pipe the loop
// reads); before, they take their default action.
int quitPipe[2] = {-1, -1};

void QuitOnSignals(QObject& owner, int code) {
  if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &owner);
  QObject::connect(notifier, &QSocketNotifier::activated, &owner, [code] { QCoreApplication::exit(code); });
  struct sigaction action = {};
  action.sa_handler = [](int) { [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], "q", 1); };
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

int Run(int argc, char* argv[]) {
  // Qt sees the program's name alone: no argument is a Qt option.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const std::variant<THelpRequest, int> asked = RunCommandLine(arguments, stdout, stderr);
  if (const int* code = std::get_if<int>(&asked)) return *code;
  const THelpRequest& request = std::get<THelpRequest>(asked);

  // Qt's fatal message at start-up (no display) is reported in French, code 1,
  // its English notes held back till then; the hand-over needs the dispatcher.
  qtsupport::BeginStartup([] { Report(message::NoDisplay()); }, qtsupport::TStartupNotes::kHoldBack);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qtsupport::EndStartup();
  // The class and application id that its desktop entry names.
  QApplication::setApplicationName(QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size()));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kHelpViewerDesktopId.data(), kHelpViewerDesktopId.size()));

  // A request that cannot be served gets the page that says why.
  QString path, failure;
  std::shared_ptr<const THelpFile> file;
  const auto failed = [&](auto&& work) {
    try {
      work();
    } catch (...) {
      failure = MessageOf(std::current_exception());
    }
  };
  failed([&] { path = FindHelpFile(request.file, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()); });
  std::unique_ptr<TViewerChannel> channel = path.isEmpty() ? nullptr : TViewerChannel::Of(path);
  using TClaim = TViewerChannel::TClaim;
  const TClaim claim = channel ? channel->ClaimOrHandOver(request.context) : TClaim::kAlone;
  if (claim == TClaim::kShownThere) return kExitShown;
  if (claim == TClaim::kMessageThere) return kExitMessage;
  if (claim != TClaim::kServe) channel.reset();
  qtsupport::InstallFrenchQtTexts(application);

  // The file is read once; every request is answered from what was read.
  if (failure.isEmpty()) failed([&] { file = std::make_shared<const THelpFile>(THelpFile::Load(path, request.file)); });
  const auto pageOf = [file, failure](quint32 context) {
    return file ? TopicPage(file, context) : MessagePage(failure);
  };
  THelpPage page = pageOf(request.context);
  const bool topicShown = page.isTopic;
  // From here on the viewer says it is up: by its messages, or by listening.
  QuitOnSignals(application, topicShown ? kExitShown : kExitMessage);
  if (claim == TClaim::kUnanswered) Report(message::NoAnswer());
  if (!topicShown) Report(page.message);
  THelpWindow window(std::move(page));
  if (channel) {
    QObject::connect(channel.get(), &TViewerChannel::Requested, &window,
                     [&](quint32 asked) { window.Present(pageOf(asked)); });
    if (!channel->Serve([&](quint32 asked) { return pageOf(asked).isTopic; })) channel.reset();
  }
  window.show();
  const int code = QApplication::exec();
  return code != 0 ? code : (topicShown ? kExitShown : kExitMessage);
}

}  // namespace
}  // namespace tessolo::help

int main(int argc, char* argv[]) {
  try {
    return tessolo::help::Run(argc, argv);
  } catch (...) {
    tessolo::help::Report(tessolo::help::MessageOf(std::current_exception()));
  }
  return 1;
}
