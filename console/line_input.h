// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the lines of input come from: a stream read as it is, or the
// terminal through the line editor, whose Up and Down recall the calculator's
// expressions.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console_window.h"
#include "tessolo/calculator.h"
#include "tessolo/windows1252.h"

namespace tessolo {

// The category of a failure to read the input, std::system_error with the
// errno value: its message is a whole French sentence in Windows-1252 (the
// C library's texts are English), and it compares equal to the generic
// category's errno conditions (std::errc::is_a_directory).
//   EISDIR  ->  "Lecture de l'entr\xE9" "e standard impossible : c'est un dossier"
const std::error_category& InputFailureCategory() noexcept;

// The system's reason for a failure to open or read an input, in French
// (Windows-1252), from its errno value.
//   ENOENT  ->  "aucun fichier ou dossier de ce nom"
std::string InputFailureReason(int error);

class TLineInput {
 public:
  virtual ~TLineInput() = default;
  // The next line, UTF-8 as read, without its line end, or at least its
  // first kKeptBytes bytes; it stays valid until the next call. Nothing at
  // the end of input. Throws std::system_error of InputFailureCategory when
  // reading fails.
  virtual std::optional<std::string_view> Next() = 0;

  // Bytes enough for every character that a calculation depends on.
  static constexpr std::size_t kKeptBytes =
      TCalculator::kLongestTextThatCounts * windows1252::kMaxUtf8CharacterLength;
};

// A line is the bytes up to a line feed, without it and without a carriage
// return right before it; a last line without a line feed counts. Of a
// line longer than kKeptBytes, the rest is read and dropped: memory does not
// grow with the length of the lines.
class TStreamInput final : public TLineInput {
 public:
  explicit TStreamInput(std::FILE* stream) noexcept : stream_(stream) {}

  std::optional<std::string_view> Next() override;
  // Reads another stream from now on, with the same buffer.
  void SetStream(std::FILE* stream) noexcept { stream_ = stream; }

 private:
  std::FILE* stream_;
  std::array<char, kKeptBytes> buffer_;
};

// The terminal, through GNU Readline with a short prompt. Up and Down run
// the calculator's RecallPrevious and RecallNext and put the text they give
// on the line; Readline's own history is never filled. Ctrl+C (SIGINT)
// drops the line being typed and shows a new prompt, as interactive
// interpreters do; while the instance lives, SIGINT does not end the
// program. The prompt and the editing go to output when it is a terminal,
// else to the message stream. One instance at a time: Readline's key
// functions reach it through a global.
class TTerminalInput final : public TLineInput {
 public:
  static constexpr char kPrompt[] = "> ";

  TTerminalInput(TCalculator& calculator, TConsoleWindow& window, std::FILE* input, std::FILE* output,
                 std::FILE* messages);
  ~TTerminalInput() override;
  TTerminalInput(const TTerminalInput&) = delete;
  TTerminalInput& operator=(const TTerminalInput&) = delete;

  std::optional<std::string_view> Next() override;

 private:
  static int RecallPreviousKey(int count, int key) noexcept;
  // Readline's hook after a signal broke off its reading.
  static int AfterSignal() noexcept;
  static int RecallNextKey(int count, int key) noexcept;
  // Puts the Windows-1252 text on the line in place of what it held, the
  // cursor at its end.
  void ShowOnLine(const std::string& text);
  // Reports the failure being handled below the line, then shows the line
  // again.
  void ReportWhileEditing() noexcept;

  static TTerminalInput* active_;
  TCalculator& calculator_;
  TConsoleWindow& window_;
  char* line_ = nullptr;
  struct sigaction previousInterrupt_ {};
};

}  // namespace tessolo
