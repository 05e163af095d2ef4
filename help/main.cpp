// tessolo-help <owner> <file> <command> <context>: shows one topic of a
// help file in a window of its own, which lives on after the program that
// started it. Exit code 0 when the topic asked for was shown, 1 when the
// window showed the viewer's message instead.
#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <utility>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "help_request.h"
#include "help_window.h"

namespace {

// SIGTERM and SIGINT end the message loop, so that the window closes and
// the exit code tells what it showed. The handler only writes one byte to
// a socket that the loop watches; it is installed first thing, so that a
// signal that comes before the loop runs is taken once it does.
int signalSockets[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
}

bool CatchQuitSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  return true;
}

void QuitOnCaughtSignals(QApplication& application) {
  auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool signalsCaught = CatchQuitSignals();
  try {
    QApplication application(argc, argv);
    if (signalsCaught) QuitOnCaughtSignals(application);
    QApplication::setApplicationName(QStringLiteral("tessolo-help"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    using namespace tessolo::help;
    HelpPage page = PageForArguments(arguments, QCoreApplication::applicationDirPath());
    const bool topicShown = page.IsTopic;
    if (!topicShown) std::fprintf(stderr, "tessolo-help: %s\n", page.Message.toLocal8Bit().constData());

    HelpWindow window(std::move(page));
    window.show();
    const int code = QApplication::exec();
    return code != 0 ? code : (topicShown ? 0 : 1);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tessolo-help: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "tessolo-help: erreur inattendue\n");
  }
  return 1;
}
