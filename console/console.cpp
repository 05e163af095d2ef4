// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "options.h"
#include "terminal_text.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/failure_report.h"
#include "tessolo/failures.h"
#include "tessolo/windows1252.h"

namespace tessolo {

TConsole::TConsole(const TStreams& streams)
    : streams_(streams),
      window_(streams.output, streams.messages),
      streamInput_(std::make_unique<TStreamInput>(streams.input)) {
  // The decimal mark comes from the environment's numeric locale; a locale that cannot be opened,
  // or whose mark is not one printable Windows-1252 byte, gives ".".
  calculator_.SetDecimalMark(ReadDecimalMark());
}

int TConsole::Run(std::span<const std::string> inputs) {
  static const std::string kInputStream = "-";
  int status = kExitSuccess;
  // With no inputs, the static "-" serves as a one-element span, so the input stream is read once;
  // being static, it outlives the span.
  for (const std::string& name : inputs.empty() ? std::span(&kInputStream, 1) : inputs) {
    const bool standard = name == kInputStream;
    std::FILE* stream = standard ? streams_.input : std::fopen(name.c_str(), "re");
    if (stream == nullptr) {
      ReportUnreadable(name, errno);
      status = kExitFailure;
      continue;
    }
    // The input stream is handed over as null, so only files opened here are closed, at the end of
    // each pass, even on an early return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(standard ? nullptr : stream, &std::fclose);
    // An unreadable input marks the failure and the loop goes on; a refused transcript ends all
    // remaining inputs at once.
    switch (RunInput(stream, name)) {
      case TInputEnd::kRead: break;
      case TInputEnd::kUnreadable: status = kExitFailure; break;
      case TInputEnd::kRefused: return kExitFailure;
    }
  }
  return status;
}

TConsole::TInputEnd TConsole::RunInput(std::FILE* stream, const std::string& name) {
  // The editor of an earlier terminal input is destroyed before a new one is made, so two never
  // hold the terminal together.
  terminalInput_.reset();
  const bool terminal = isatty(fileno(stream)) != 0;
  TLineInput* input = streamInput_.get();
  if (terminal) {
    terminalInput_ =
        std::make_unique<TTerminalInput>(calculator_, window_, stream, streams_.output, streams_.messages);
    input = terminalInput_.get();
  } else {
    streamInput_->SetStream(stream);
  }
  // Where the user types, the line is the one just typed: no place.
  const std::string place = terminal ? std::string() : ShownControls(windows1252::ShownUtf8(name));
  // Lines count from 1 in each input, as an unsigned long to match the place's "%lu".
  unsigned long number = 0;
  try {
    while (const std::optional<std::string_view> line = input->Next()) {
      // The place is set before the line is calculated, so that any report during it names this
      // line.
      window_.SetPlace(place, ++number);
      try {
        window_.SetEditLine(*line);
        calculator_.Calculate(window_);
      } catch (const EOutputClosed&) {
        // The reader has gone: no line of the input is at fault.
        window_.SetPlace({}, 0);
        window_.ReportCurrentFailure();
        return TInputEnd::kRefused;
      } catch (const EOutOfResources&) {
        // The transcript refused a line: what follows would have holes, and
        // each further line would report the same again.
        window_.ReportCurrentFailure();
        // Cleared only after the report, so that the report still names the refused line.
        window_.SetPlace({}, 0);
        return TInputEnd::kRefused;
      } catch (...) {
        // Any other failure is reported at this line's place, and reading goes on with the next
        // line.
        window_.ReportCurrentFailure();
      }
    }
  } catch (const std::system_error& failure) {
    // The window keeps a view into place, a local of this call, so the place is cleared before
    // every return.
    window_.SetPlace({}, 0);
    ReportUnreadable(name, failure.code().value());
    return TInputEnd::kUnreadable;
  }
  window_.SetPlace({}, 0);
  return TInputEnd::kRead;
}

void TConsole::ReportUnreadable(const std::string& name, int error) noexcept {
  try {
    // The file's name is converted to Windows-1252, the set in which the rest of this message is
    // written.
    const std::string message =
        name == "-" ? InputFailureCategory().message(error)
                    : "Lecture de \xAB " + ShownControls(windows1252::FromUtf8(name)) + " \xBB impossible : " +
                          InputFailureReason(error);
    window_.ReportUnreadable(message);
  } catch (...) {
    // Building the message allocates; when that fails, the out-of-memory message is reported in
    // its place.
    window_.ReportUnreadable(message::kOutOfMemory);
  }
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
    // Here the name stays in UTF-8, its controls already shown, so it is written raw rather than
    // through WriteText.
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
  // An empty command line leaves the path empty and skips the options, so the input stream alone
  // is read.
  const std::string_view programPath = arguments.empty() ? "" : arguments.front();
  try {
    std::vector<std::string> inputs;
    if (!arguments.empty()) {
      // A value from RunOptions ends the program with that exit code, before start-up.
      if (const std::optional<int> ended = RunOptions(arguments.subspan(1), streams.output, streams.messages, inputs)) {
        return *ended;
      }
    }
    return startUp(streams)->Run(inputs);
  } catch (...) {
    ReportStartupFailure(programPath, streams.messages);
    return kExitFailure;
  }
}

}  // namespace tessolo
