// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console as the calculator's window: the edit line holds the line just
// read, the transcript is written to one stream, and the error dialog and the
// failure handler's box become lines on another. On a stream that is a
// terminal, control characters are written visibly (WriteText).
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tessolo/calculator.h"
#include "tessolo/windows1252.h"

namespace tessolo {

// The transcript's reader has gone (EPIPE): the console ends, as a filter
// does, instead of reading its input to the end for nobody.
class EOutputClosed : public std::exception {
 public:
  const char* what() const noexcept override { return "Sortie standard ferm\xE9" "e"; }
};

class TConsoleWindow final : public TCalculatorWindow {
 public:
  TConsoleWindow(std::FILE* transcript, std::FILE* messages) noexcept;

  // The edit line holds the line just read, UTF-8 as read: the view must
  // stay valid until the calculation on it has ended.
  void SetEditLine(std::string_view utf8) noexcept { editLine_ = utf8; }

  // The edit line in Windows-1252, like every text of the window interface,
  // converted at each call, and no more of it than a calculation depends on
  // (TCalculator::kLongestTextThatCounts): however long the line, the
  // calculator keeps no more for recall, and recalling it calculates as the
  // whole line did.
  std::string EditText() const override {
    return windows1252::FromUtf8(editLine_, TCalculator::kLongestTextThatCounts);
  }
  // The lines written so far.
  int LineCount() const override { return lineCount_; }
  // Writes the line in UTF-8 and flushes it. When the stream refuses it, the
  // line does not count, and this throws EOutputClosed if the stream is a
  // pipe whose reader has gone, EOutOfResources otherwise.
  void AppendLine(std::string_view line) override;
  // A terminal keeps its newest line in view by itself.
  void MakeTopLine(int /*index*/) override {}
  // "Erreur : " and the message, without a period.
  void ShowErrorDialog(std::string_view message) override;

  // The failure handler, for the failure being handled (call it inside a
  // catch block): "Tessolo : ", the message and one ".". Allocates nothing
  // for a failure that carries its own message or for std::bad_alloc, which
  // is reported as EOutOfMemory.
  void ReportCurrentFailure() noexcept;

  // An input that cannot be opened or read: the French sentence that says
  // so, and one ".", with no place.
  void ReportUnreadable(std::string_view message) noexcept;

  // The place that each report starts with, as compilers write it:
  // "calculs.txt:12: Erreur : Expression incorrecte". `name` is written as
  // it stands (UTF-8, its control characters already shown) and must stay
  // valid while it is in use; an empty name writes no place.
  void SetPlace(std::string_view name, unsigned long line) noexcept {
    placeName_ = name;
    placeLine_ = line;
  }

 private:
  // One line on the message stream, flushed; a failing stream is ignored,
  // there being nowhere left to report it.
  void WriteMessage(std::string_view prefix, std::string_view message, std::string_view end) noexcept;

  std::FILE* transcript_;
  std::FILE* messages_;
  bool visibleTranscript_;
  bool visibleMessages_;
  std::string_view editLine_;
  int lineCount_ = 0;
  std::string_view placeName_;
  unsigned long placeLine_ = 0;
};

}  // namespace tessolo
