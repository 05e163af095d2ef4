// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A long transcript: 100,000 calculations typed into the window on the
// offscreen platform, each expression key by key and then Enter, through
// the window's QWindow as the window system delivers keys. Gives the time
// of one Enter (appending the lines, scrolling, painting) at about 10 lines
// and as the transcript grows to 300,000 lines, and the memory each
// transcript line takes beyond its text.
//
// Each Enter is timed twice: by the clock on the wall, which is what the
// user waits, and by the processor time of this thread, which other
// programs on the machine do not disturb.
//
// Usage: window_bench [calculations]   (default 100000)
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "application.h"
#include "tessolo/calculator.h"
#include "tessolo1.h"

using namespace tessolo;

namespace {

// Expressions that never fault, whatever the results before them.
constexpr const char* kExpressions[] = {"z+1", "(z+1)*3/3", "1/3+z", "z/2+1", "p-q+2.5E1"};
// Enters in each sample.
constexpr std::size_t kSample = 2000;

void Press(QWindow* window, Qt::Key key, const QString& text) {
  QTest::sendKeyEvent(QTest::Click, window, key, text, Qt::NoModifier);
}

double Milliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct TTime {
  double wall;
  double processor;
};

// Types the expression over the selected text and gives the time of the
// Enter that calculates it.
TTime Calculate(TTessolo& form, const char* expression) {
  QWindow* window = form.windowHandle();
  for (const char* c = expression; *c != '\0'; ++c) {
    const QChar character = QChar::fromLatin1(*c);
    Press(window, Qt::Key(character.toUpper().unicode()), QString(character));
  }
  const double wall = Milliseconds(CLOCK_MONOTONIC);
  const double processor = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
  Press(window, Qt::Key_Return, QStringLiteral("\r"));
  return {Milliseconds(CLOCK_MONOTONIC) - wall, Milliseconds(CLOCK_THREAD_CPUTIME_ID) - processor};
}

struct TFigures {
  double median;
  double p99;
};

TFigures Percentiles(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double fraction) {
    return times[std::min(times.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(times.size())))];
  };
  return {at(0.5), at(0.99)};
}

struct TRow {
  TFigures wall;
  TFigures processor;
};

TRow Summarise(std::vector<TTime>::const_iterator first, std::vector<TTime>::const_iterator last) {
  std::vector<double> wall;
  std::vector<double> processor;
  for (auto it = first; it != last; ++it) {
    wall.push_back(it->wall);
    processor.push_back(it->processor);
  }
  return {Percentiles(wall), Percentiles(processor)};
}

void PrintRow(const char* label, std::size_t count, const TRow& row) {
  std::printf("| %-30s | %6zu | %7.3f | %7.3f | %7.3f | %7.3f |\n", label, count, row.wall.median, row.wall.p99,
              row.processor.median, row.processor.p99);
}

// Bytes the program has taken from malloc and not given back.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Resident memory in bytes, from the kernel's summary.
std::size_t Resident() {
  QFile file(QStringLiteral("/proc/self/smaps_rollup"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  // The kernel gives the file no size: read it whole.
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').first().toULongLong() * 1024;
  }
  return 0;
}

class TBench {
 public:
  explicit TBench(TApplication& application) : app_(application) {
    app_.SetTitle(QStringLiteral("Tessolo"));
    app_.SetHelpFile(QStringLiteral("Tessolo.hlp"));
  }

  // A new window with an empty transcript, in place of the one before.
  TTessolo& Open() {
    form_.reset();
    calculator_ = std::make_unique<TCalculator>();
    form_ = std::make_unique<TTessolo>(app_, *calculator_);
    form_->show();
    if (!QTest::qWaitForWindowActive(form_.get())) {
      std::fprintf(stderr, "window_bench: the window did not become active\n");
      std::exit(1);
    }
    return *form_;
  }

 private:
  TApplication& app_;
  std::unique_ptr<TCalculator> calculator_;
  std::unique_ptr<TTessolo> form_;
};

// The offscreen platform warns at each window shown that it cannot pass
// size hints on, and Qt that the session has no runtime folder; the figures
// are easier to read without.
QtMessageHandler defaultHandler = nullptr;
void DropPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR"))) {
    return;
  }
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  defaultHandler = qInstallMessageHandler(DropPlatformWarnings);
  const int calculations = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  TApplication application(argc, argv);
  TBench bench(application);

  // At about 10 lines: the third to fifth calculation of many fresh
  // windows (5 to 14 lines); the first two warm each window up.
  std::vector<TTime> start;
  while (start.size() < kSample) {
    TTessolo& form = bench.Open();
    for (int i = 0; i < 5; ++i) {
      const TTime time = Calculate(form, kExpressions[i % std::size(kExpressions)]);
      if (i >= 2) start.push_back(time);
    }
  }

  // The long transcript, in one window.
  TTessolo& form = bench.Open();
  for (int i = 0; i < 10; ++i) Calculate(form, kExpressions[i % std::size(kExpressions)]);
  const TStrings& items = form.ListBox1->Items();
  const int linesBefore = items.Count();
  malloc_trim(0);
  const std::size_t heapBefore = HeapInUse();
  const std::size_t residentBefore = Resident();

  std::vector<TTime> times;
  times.reserve(static_cast<std::size_t>(calculations));
  std::vector<int> linesAt;  // the transcript's lines before each Enter
  linesAt.reserve(static_cast<std::size_t>(calculations));
  const double began = Milliseconds(CLOCK_MONOTONIC);
  for (int i = 0; i < calculations; ++i) {
    linesAt.push_back(items.Count());
    times.push_back(Calculate(form, kExpressions[i % std::size(kExpressions)]));
  }
  const double seconds = (Milliseconds(CLOCK_MONOTONIC) - began) / 1000;

  const int lines = items.Count() - linesBefore;
  std::size_t text = 0;
  for (int i = linesBefore; i < items.Count(); ++i) text += items.Line(i).size();
  malloc_trim(0);
  const double heapPerLine = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / lines;
  const double residentPerLine =
      (static_cast<double>(Resident()) - static_cast<double>(residentBefore)) / lines;
  const double textPerLine = static_cast<double>(text) / lines;

  std::printf("Time of one Enter through the window (offscreen), in milliseconds;\n");
  std::printf("%d calculations typed in %.1f s, %d transcript lines at the end.\n\n", calculations, seconds,
              items.Count());
  std::printf("| %-30s | %6s | %-17s | %-17s |\n", "", "", "wall clock", "processor");
  std::printf("| %-30s | %6s | %7s | %7s | %7s | %7s |\n", "lines in the transcript", "Enters", "median", "99th %",
              "median", "99th %");
  std::printf("|--------------------------------|--------|---------|---------|---------|---------|\n");
  const TRow atStart = Summarise(start.begin(), start.end());
  PrintRow("5 to 14 (fresh windows)", start.size(), atStart);
  // The Enters before the transcript reaches each mark.
  TRow at100k{};
  for (const int mark : {1000, 10000, 100000, 200000, 300000}) {
    const auto end = std::lower_bound(linesAt.begin(), linesAt.end(), mark);
    if (end == linesAt.end() && mark > linesAt.back() + 3) continue;
    const std::size_t last = static_cast<std::size_t>(end - linesAt.begin());
    const std::size_t first = last > kSample ? last - kSample : 0;
    const TRow row = Summarise(times.begin() + static_cast<std::ptrdiff_t>(first),
                              times.begin() + static_cast<std::ptrdiff_t>(last));
    if (mark == 100000) at100k = row;
    char label[64];
    std::snprintf(label, sizeof label, "%d to %d", linesAt[first], mark);
    PrintRow(label, last - first, row);
  }
  if (at100k.wall.median > 0) {
    std::printf("\nAt 100,000 lines against about 10 (goal: at most 1.5):\n"
                "  wall clock: median %.2f times, 99th percentile %.2f times\n"
                "  processor:  median %.2f times, 99th percentile %.2f times\n",
                at100k.wall.median / atStart.wall.median, at100k.wall.p99 / atStart.wall.p99,
                at100k.processor.median / atStart.processor.median, at100k.processor.p99 / atStart.processor.p99);
  }
  std::printf("\nMemory per transcript line over %d lines: heap %.1f bytes, of which text %.1f bytes;\n"
              "beyond the text %.1f bytes (goal: at most 200). Resident memory grew %.1f bytes a line.\n",
              lines, heapPerLine, textPerLine, heapPerLine - textPerLine, residentPerLine);
  return 0;
}
