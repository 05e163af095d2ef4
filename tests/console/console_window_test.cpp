// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console as the calculator's window: transcript lines on one stream,
// the error dialog and the failure handler's box as lines on another.
#include "console_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tessolo/failures.h"

namespace tessolo {
namespace {

// A stream that keeps what it takes and refuses every write while refusing.
class TCapture {
 public:
  explicit TCapture(bool buffered) {
    stream_ = fopencookie(this, "w", {nullptr, &TCapture::Write, nullptr, nullptr});
    if (!buffered) std::setvbuf(stream_, nullptr, _IONBF, 0);
  }
  ~TCapture() {
    refusing = false;
    std::fclose(stream_);
  }
  std::FILE* Stream() const { return stream_; }
  const std::string& Text() const { return text_; }
  bool refusing = false;

 private:
  static ssize_t Write(void* self, const char* data, std::size_t size) {
    TCapture& capture = *static_cast<TCapture*>(self);
    if (capture.refusing) return -1;
    capture.text_.append(data, size);
    return static_cast<ssize_t>(size);
  }
  std::FILE* stream_;
  std::string text_;
};

class ConsoleWindowTest : public ::testing::Test {
 protected:
  TCapture transcript{true};
  TCapture messages{false};
  TConsoleWindow window{transcript.Stream(), messages.Stream()};

  std::string Report(void (*fail)()) {
    try {
      fail();
    } catch (...) {
      window.ReportCurrentFailure();
    }
    return messages.Text();
  }
};

TEST_F(ConsoleWindowTest, LinesGoOutInUtf8AsTheyAreAppended) {
  window.AppendLine("P = 1+1  \xE9\x80");
  EXPECT_EQ(transcript.Text(), "P = 1+1  \xC3\xA9\xE2\x82\xAC\n");
  window.AppendLine("");
  EXPECT_EQ(transcript.Text(), "P = 1+1  \xC3\xA9\xE2\x82\xAC\n\n");
  EXPECT_EQ(window.LineCount(), 2);
}

TEST_F(ConsoleWindowTest, RefusedLineIsNotCountedAndNeverComesOut) {
  window.AppendLine("P = 2+3");
  transcript.refusing = true;
  EXPECT_THROW(window.AppendLine("P = 5"), EOutOfResources);
  EXPECT_EQ(window.LineCount(), 1);
  transcript.refusing = false;
  window.AppendLine("");
  EXPECT_EQ(transcript.Text(), "P = 2+3\n\n");
  EXPECT_EQ(window.LineCount(), 2);
}

// With SIGPIPE ignored, a pipe whose reader has gone refuses the line with
// EPIPE: the console is to end, not to report each line on.
TEST(ConsoleWindowPipe, ReaderGoneIsOutputClosed) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::FILE* transcript = fdopen(ends[1], "w");
  ASSERT_NE(transcript, nullptr);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  TConsoleWindow window(transcript, stderr);
  EXPECT_THROW(window.AppendLine("P = 2+3"), EOutputClosed);
  EXPECT_EQ(window.LineCount(), 0);
  std::signal(SIGPIPE, previous);
  std::fclose(transcript);
}

TEST_F(ConsoleWindowTest, ErrorDialogIsALineWithoutPeriod) {
  window.ShowErrorDialog(message::kParentheses);
  EXPECT_EQ(messages.Text(), "Erreur : Mauvaise disposition des parenth\xC3\xA8ses\n");
}

// The failure handler: "Tessolo : ", the message and one period, always.
TEST_F(ConsoleWindowTest, FailureHandlerTexts) {
  struct TCase {
    const char* what;
    void (*fail)();
    const char* line;
  };
  const TCase kCases[] = {
      {"a failure kind", [] { throw EZeroDivide(); }, "Tessolo : Division flottante par z\xC3\xA9ro.\n"},
      {"a period after one", [] { throw Exception("Fin."); }, "Tessolo : Fin..\n"},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, "Tessolo : Plus de m\xC3\xA9moire.\n"},
      {"another exception by its text", [] { throw std::runtime_error("panne \xE0 l'entr\xE9" "e"); },
       "Tessolo : panne \xC3\xA0 l'entr\xC3\xA9" "e.\n"},
      {"no message at all", [] { throw 42; }, "Tessolo : .\n"},
  };
  std::string expected;
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    expected += c.line;
    EXPECT_EQ(Report(c.fail), expected);
  }
}

}  // namespace
}  // namespace tessolo
