// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console_window.h"

#include <cerrno>
#include <exception>
#include <new>

#include "terminal_text.h"
#include "tessolo/failure_report.h"
#include "tessolo/failures.h"

namespace tessolo {

TConsoleWindow::TConsoleWindow(std::FILE* transcript, std::FILE* messages) noexcept
    : transcript_(transcript),
      messages_(messages),
      visibleTranscript_(IsTerminal(transcript)),
      visibleMessages_(IsTerminal(messages)) {}

void TConsoleWindow::AppendLine(std::string_view line) {
  errno = 0;
  const bool written = WriteText(transcript_, line, visibleTranscript_) &&
                       std::fputc('\n', transcript_) != EOF && std::fflush(transcript_) == 0;
  if (!written) {
    const int error = errno;
    // The C library drops what it failed to write, so nothing of this line
    // comes out ahead of a later one; the stream takes the next line afresh.
    std::clearerr(transcript_);
    if (error == EPIPE) throw EOutputClosed();
    throw EOutOfResources();
  }
  ++lineCount_;
}

void TConsoleWindow::ShowErrorDialog(std::string_view message) { WriteMessage("Erreur : ", message, "\n"); }

void TConsoleWindow::ReportCurrentFailure() noexcept {
  // The failure handler's text is the message followed by one ".", always;
  // it is written in pieces, so that reporting exhausted memory needs none.
  try {
    const TFailureDescription failure = DescribeFailure(std::current_exception());
    WriteMessage("Tessolo : ", failure.message.value_or(""), ".\n");
  } catch (...) {
    // The demangled name of a foreign failure took memory that is not there.
    WriteMessage("Tessolo : ", message::kOutOfMemory, ".\n");
  }
}

void TConsoleWindow::ReportUnreadable(std::string_view message) noexcept {
  SetPlace({}, 0);
  WriteMessage({}, message, ".\n");
}

void TConsoleWindow::WriteMessage(std::string_view prefix, std::string_view message,
                                  std::string_view end) noexcept {
  if (!placeName_.empty()) {
    std::fwrite(placeName_.data(), 1, placeName_.size(), messages_);
    std::fprintf(messages_, ":%lu: ", placeLine_);
  }
  std::fwrite(prefix.data(), 1, prefix.size(), messages_);
  WriteText(messages_, message, visibleMessages_);
  std::fwrite(end.data(), 1, end.size(), messages_);
  std::fflush(messages_);
  std::clearerr(messages_);
}

}  // namespace tessolo
