// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a long text costs the edit line on Qt's offscreen platform, at the
// edit line's own limit and at the lengths that a larger limit would let in.
// For each length: the processor time of the paste itself (the text put in
// by the edit line's paste command, from the clipboard), the share of a
// core that the shown edit line then takes while nothing happens but its
// cursor blinking (measured over a few seconds of the event loop), and the
// growth of the process's resident memory.
//
// Usage: edit_line_bench [seconds idle]   (default 3)
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "edit_line.h"

using namespace tessolo;

namespace {

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Resident memory in MiB, from /proc/self/statm.
double ResidentMiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1 << 20) : 0;
}

// Runs the event loop for seconds; gives the processor time it took.
double Idle(double seconds) {
  const double start = ProcessSeconds();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  return ProcessSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  QApplication::setCursorFlashTime(1000);

  std::printf("%10s %10s %10s %12s %12s %14s\n", "pasted", "limit", "held", "paste ms", "idle %core",
              "resident MiB");
  // The edit line's limit, then the lengths a larger limit would take.
  // A short expression for comparison, then 10 MB at the edit line's own
  // limit and at the larger ones.
  const struct {
    int pasted, limit;
  } rows[] = {{12, 0}, {10'000'000, 0}, {10'000'000, 100'000}, {10'000'000, 1'000'000}};
  for (const auto [pasted, limit] : rows) {
    QWidget window;
    window.resize(509, 60);
    TEdit edit(&window);
    edit.setGeometry(8, 8, 481, 21);
    if (limit > 0) edit.setMaxLength(limit);
    window.show();
    edit.setFocus();
    Idle(0.5);
    const double before = ResidentMiB();
    QApplication::clipboard()->setText(QString(pasted, QLatin1Char('1')));
    const double start = ProcessSeconds();
    edit.paste();
    QApplication::processEvents();
    const double pasteMs = (ProcessSeconds() - start) * 1e3;
    Idle(1.0);  // the first paints after the paste
    const double idle = Idle(seconds);
    std::printf("%10d %10d %10lld %12.1f %12.1f %14.1f\n", pasted, edit.maxLength(),
                static_cast<long long>(edit.text().size()), pasteMs, idle / seconds * 100,
                ResidentMiB() - before);
    std::fflush(stdout);
    QApplication::clipboard()->clear();
  }
  return 0;
}
