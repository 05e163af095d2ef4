// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console.h"

#include <unistd.h>

#include <exception>
#include <optional>
#include <string>

#include "options.h"
#include "terminal_text.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/failure_report.h"
#include "tessolo/failures.h"
#include "tessolo/windows1252.h"

namespace tessolo {

TConsole::TConsole(const TStreams& streams) : window_(streams.output, streams.messages) {
  calculator_.SetDecimalMark(ReadDecimalMark());
  if (isatty(fileno(streams.input))) {
    input_ = std::make_unique<TTerminalInput>(calculator_, window_, streams.input, streams.output, streams.messages);
  } else {
    input_ = std::make_unique<TStreamInput>(streams.input);
  }
}

int TConsole::Run() {
  while (const std::optional<std::string_view> line = input_->Next()) {
    try {
      window_.SetEditLine(*line);
      calculator_.Calculate(window_);
    } catch (const EOutputClosed&) {
      window_.ReportCurrentFailure();
      return kExitFailure;
    } catch (const EOutOfResources&) {
      // The transcript refused a line: what follows would have holes, and
      // each further line would report the same again.
      window_.ReportCurrentFailure();
      return kExitFailure;
    } catch (...) {
      window_.ReportCurrentFailure();
    }
  }
  return kExitSuccess;
}

std::unique_ptr<TConsole> StartUp(const TStreams& streams) {
  return std::make_unique<TConsole>(streams);
}

namespace {

// The program's name is written as it came, every character of it, its
// control characters shown.
void ReportStartupFailure(std::string_view programPath, std::FILE* messages) noexcept {
  try {
    const TStartupFailureText text = StartupFailureText(DescribeFailure(std::current_exception()));
    const std::string name = ShownControls(windows1252::ShownUtf8(ProgramFileName(programPath)));
    const bool visible = IsTerminal(messages);
    WriteText(messages, text.beforeName, visible);
    std::fwrite(name.data(), 1, name.size(), messages);
    WriteText(messages, text.afterName, visible);
    std::fputc('\n', messages);
    std::fflush(messages);
  } catch (...) {
    // Nothing is left to report with.
  }
}

}  // namespace

int RunProgram(std::span<const char* const> arguments, const TStreams& streams, TStartUp startUp) noexcept {
  const std::string_view programPath = arguments.empty() ? "" : arguments.front();
  try {
    if (!arguments.empty()) {
      if (const std::optional<int> ended = RunOptions(arguments.subspan(1), streams.output, streams.messages)) {
        return *ended;
      }
    }
    return startUp(streams)->Run();
  } catch (...) {
    ReportStartupFailure(programPath, streams.messages);
    return kExitFailure;
  }
}

}  // namespace tessolo
