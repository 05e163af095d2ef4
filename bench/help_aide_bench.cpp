// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What "Aide" costs the window's thread (TApplication::HelpContext, with
// the launcher the program uses), with no viewer running, and with a
// viewer of the help file stopped by SIGSTOP: it holds the file's channel
// and answers nothing. Each viewer that "Aide" started is ended after its
// iteration, outside the time measured. Built beside the programs, where
// the window finds the viewer.
//
//     build/bin/help_aide_bench
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>

#include <signal.h>

#include "application.h"

namespace {

tessolo::TApplication* application = nullptr;
QString runtime;  // the benchmark's own $XDG_RUNTIME_DIR

// Ends the viewers started under the benchmark's runtime folder but one.
void EndViewers(qint64 spared) {
  const QByteArray marker = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime);
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (pid.toLongLong() == spared || pid.toLongLong() == QCoreApplication::applicationPid() ||
        !environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(marker)) {
      continue;
    }
    ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL);
  }
}

void Aide(benchmark::State& state, bool stoppedViewer) {
  qint64 stopped = 0;
  if (stoppedViewer) {
    QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/tessolo-help"),
                            {QStringLiteral("Tessolo.hlp"), QStringLiteral("1")},
                            {}, &stopped);
    // Up and listening, then stopped.
    QThread::msleep(1500);
    ::kill(static_cast<pid_t>(stopped), SIGSTOP);
  }
  for (auto _ : state) {
    if (!application->HelpContext(1)) state.SkipWithError("no viewer started");
    state.PauseTiming();
    EndViewers(stopped);
    state.ResumeTiming();
  }
  if (stopped != 0) ::kill(static_cast<pid_t>(stopped), SIGKILL);
}

}  // namespace

BENCHMARK_CAPTURE(Aide, no_viewer, false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Aide, stopped_viewer, true)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  QTemporaryDir folder;
  runtime = folder.path();
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  tessolo::TApplication app(argc, argv);
  app.SetHelpFile(QStringLiteral("Tessolo.hlp"));
  application = &app;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  EndViewers(0);
  return 0;
}
