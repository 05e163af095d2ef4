// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console program as a child process, measured from outside: the time
// of a long run of mixed expressions, and the peak resident memory (the
// child's ru_maxrss) of a run whose input holds one very long line.
//
//   console_bench                                  # both
//   console_bench --benchmark_filter=LongLine      # the memory figures alone
//   TESSOLO_CONSOLE=/other/tessolo-console console_bench   # another build
//
// Standard output and standard error of the child go to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct TRun {
  double seconds;
  double peakMiB;
};

// Runs program with standard input from inputFd, while writeInput runs here
// (to feed a pipe), and gives its time and peak resident memory. A child's
// ru_maxrss counts this process's own peak at the moment of the exec, so
// this process keeps small: inputs are written, never held (kFloor gives
// what is left of it).
template <typename Writer>
TRun RunConsole(const char* program, int inputFd, Writer&& writeInput) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + program);
  writeInput();
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the console failed");
  return {std::chrono::duration<double>(end - start).count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The program measured: the build's own unless TESSOLO_CONSOLE names another.
const char* Console() {
  const char* other = std::getenv("TESSOLO_CONSOLE");
  return other != nullptr && *other != '\0' ? other : TESSOLO_CONSOLE_PATH;
}

// The peak that any child shows when started from here: /bin/true's.
double Floor() {
  static const double floor = RunConsole("/bin/true", 0, [] {}).peakMiB;
  return floor;
}

// Lines of a mix that a user might type: calculations of every shape,
// variables, malformed expressions, faults and characters outside ASCII,
// drawn by a fixed linear congruential generator so that every run reads
// the same input. Written straight into the file, so that this process
// stays small (see kFloor).
void WriteMixedExpressions(std::FILE* file, std::size_t lines) {
  static const char* const kShapes[] = {
      "%d+%d*%d", "(%d.%d-%d)/%d", "p*%d", "z+%d", "q-r+%d.5", "%dE%d/3", "-(%d+%d)*z", "1/%d",
      "(%d",      "%d+",           "%d/0", "x %d", "\xC3\xA9+%d", "1E300*1E%d", "0/0+%d", "  %d.%d  ",
  };
  std::uint64_t state = 12345;
  const auto draw = [&state](unsigned range) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int>((state >> 33) % range);
  };
  for (std::size_t i = 0; i < lines; ++i) {
    const char* shape = kShapes[draw(std::size(kShapes))];
    const int a = draw(1000), b = draw(100), c = draw(100) + 1, d = draw(10) + 1;
    std::fprintf(file, shape, a, b, c, d);
    std::fputc('\n', file);
  }
}

void BM_MixedExpressions(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    state.SkipWithError("cannot write the input file");
    return;
  }
  WriteMixedExpressions(file, lines);
  std::fflush(file);
  const int fd = fileno(file);
  TRun run{};
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    run = RunConsole(Console(), fd, [] {});
    state.SetIterationTime(run.seconds);
  }
  std::fclose(file);
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["floor_MiB"] = Floor();
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixedExpressions)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// "2+3", lines of the given number of MiB of digits (expressions that
// evaluate but whose transcript lines are too long), as many as the second
// argument, and "z*2", through a pipe. peak_per_line is the peak resident
// memory divided by the length of one line: a console that keeps only what
// a calculation depends on shows the same peak for one line or eight,
// short or long.
void BM_LongLine(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0)) * kMiB;
  const auto lines = static_cast<std::size_t>(state.range(1));
  TRun run{};
  for (auto _ : state) {
    int pipeFds[2];
    // Close-on-exec: the child must not hold the end that writes.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    run = RunConsole(Console(), pipeFds[0], [&] {
      close(pipeFds[0]);
      const std::string chunk(kMiB, '7');
      bool ok = write(pipeFds[1], "2+3\n", 4) == 4;
      for (std::size_t line = 0; ok && line < lines; ++line) {
        for (std::size_t written = 0; ok && written < length; written += chunk.size()) {
          ok = write(pipeFds[1], chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
        }
        ok = ok && write(pipeFds[1], "\n", 1) == 1;
      }
      ok = ok && write(pipeFds[1], "z*2\n", 4) == 4;
      close(pipeFds[1]);
      if (!ok) throw std::runtime_error("the console did not read its input");
    });
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["floor_MiB"] = Floor();
  state.counters["peak_per_line"] = run.peakMiB * static_cast<double>(kMiB) / static_cast<double>(length);
}
BENCHMARK(BM_LongLine)
    ->ArgNames({"MiB", "lines"})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({64, 1})
    ->Args({64, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
