#include "console_window.h"

#include <exception>
#include <new>

#include "tessolo/failure_report.h"
#include "tessolo/failures.h"

namespace tessolo {

void TConsoleWindow::AppendLine(std::string_view line) {
  const bool written = converter_.WriteUtf8(transcript_, line) && std::fputc('\n', transcript_) != EOF &&
                       std::fflush(transcript_) == 0;
  if (!written) {
    // The C library drops what it failed to write, so nothing of this line
    // comes out ahead of a later one; the stream takes the next line afresh.
    std::clearerr(transcript_);
    throw EOutOfResources();
  }
  ++lineCount_;
}

void TConsoleWindow::ShowErrorDialog(std::string_view message) { WriteMessage("Erreur : ", message, "\n"); }

void TConsoleWindow::ReportCurrentFailure() noexcept {
  // The failure handler's text is the message followed by one ".", always;
  // it is written in pieces, so that reporting exhausted memory needs none.
  try {
    throw;
  } catch (const Exception& failure) {
    WriteMessage("Tessolo : ", failure.Message(), ".\n");
  } catch (const std::bad_alloc&) {
    WriteMessage("Tessolo : ", message::kOutOfMemory, ".\n");
  } catch (...) {
    try {
      const FailureDescription failure = DescribeFailure(std::current_exception());
      WriteMessage("Tessolo : ", failure.message.value_or(""), ".\n");
    } catch (...) {
      WriteMessage("Tessolo : ", message::kOutOfMemory, ".\n");
    }
  }
}

void TConsoleWindow::WriteMessage(std::string_view prefix, std::string_view message,
                                  std::string_view end) noexcept {
  std::fwrite(prefix.data(), 1, prefix.size(), messages_);
  converter_.WriteUtf8(messages_, message);
  std::fwrite(end.data(), 1, end.size(), messages_);
  std::fflush(messages_);
  std::clearerr(messages_);
}

}  // namespace tessolo
