// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// tessolo-help FILE CONTEXT: one topic of an installed help file, in a
// window that outlives the program that asked, or handed to the viewer that
// already shows the file; its exit codes are RunCommandLine's.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <signal.h>
#include <unistd.h>

#include "help_request.h"
#include "help_window.h"
#include "tessolo/help_command.h"
#include "tessolo/qt_support.h"
#include "viewer_channel.h"

namespace tessolo::help {
namespace {

// SIGTERM and SIGINT end the viewer at once. Once its window is up they end
// it with the exit code of what it showed, and remove the channel's files
// while it holds them (unlink is safe in a handler); before, as if it had
// no handler. The window system closes the window.
volatile sig_atomic_t quitCode = kExitMessage;
std::string channelFiles[2];
const std::atomic<bool>* channelHeld = nullptr;

void OnQuitSignal(int) {
  if (channelHeld != nullptr && channelHeld->load()) {
    for (const std::string& file : channelFiles) ::unlink(file.c_str());
  }
  ::_exit(quitCode);
}

void CatchQuitSignals(bool topicShown, const ViewerChannel* channel) {
  quitCode = topicShown ? kExitShown : kExitMessage;
  if (channel != nullptr) {
    for (int i = 0; const QString& file : channel->Files()) channelFiles[i++] = QFile::encodeName(file).toStdString();
    channelHeld = &channel->Held();
  }
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

int Run(int argc, char* argv[]) {
  // Qt sees the program's name only: no argument is taken for a Qt option.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const std::variant<HelpRequest, int> asked = RunCommandLine(arguments, stdout, stderr);
  if (const int* code = std::get_if<int>(&asked)) return *code;
  const HelpRequest& request = std::get<HelpRequest>(asked);

  // Qt's fatal message at start-up (no display) is reported in French and
  // ends the viewer with code 1; Qt's English notes are held back till then.
  // The application exists before any socket: the hand-over needs its
  // event dispatcher.
  qtsupport::BeginStartup([] { Report(message::NoDisplay()); }, qtsupport::TStartupNotes::kHoldBack);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qtsupport::EndStartup();
  // The class and application id that the viewer's desktop entry names.
  QApplication::setApplicationName(QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size()));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kHelpViewerDesktopId.data(), kHelpViewerDesktopId.size()));

  // A request that cannot be served gets the page that says why.
  QString path;
  QString failure;
  try {
    path = FindHelpFile(request.File, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
  } catch (...) {
    failure = MessageOf(std::current_exception());
  }
  std::unique_ptr<ViewerChannel> channel = path.isEmpty() ? nullptr : ViewerChannel::Of(path);
  if (channel) {
    switch (channel->ClaimOrHandOver(request.Context)) {
      case ViewerChannel::Claim::kShownThere: return kExitShown;
      case ViewerChannel::Claim::kMessageThere: return kExitMessage;
      case ViewerChannel::Claim::kAlone: channel.reset(); break;
      case ViewerChannel::Claim::kServe: break;
    }
  }
  qtsupport::InstallFrenchQtTexts(application);

  // The file is read once; every request is answered from what was read.
  std::shared_ptr<const HelpFile> file;
  if (failure.isEmpty()) {
    try {
      file = std::make_shared<const HelpFile>(HelpFile::Load(path, request.File));
    } catch (...) {
      failure = MessageOf(std::current_exception());
    }
  }
  const auto pageOf = [file, failure](quint32 context) {
    return file ? TopicPage(file, context) : MessagePage(failure);
  };
  // The channel answers from the file on its own thread, from before the
  // window lays its first topic out; the requests reach the window through
  // the event loop, which runs once the window is up.
  std::unique_ptr<HelpWindow> window;
  if (channel && !channel->Serve([pageOf](quint32 asked) { return pageOf(asked).IsTopic; },
                                 [&](quint32 asked) { window->Present(pageOf(asked)); })) {
    channel.reset();
  }
  HelpPage page = pageOf(request.Context);
  const bool topicShown = page.IsTopic;
  if (!topicShown) Report(page.Message);
  window = std::make_unique<HelpWindow>(std::move(page));
  window->show();
  CatchQuitSignals(topicShown, channel.get());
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
