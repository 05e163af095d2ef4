// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window for the calculation core made of plain strings: the edit line,
// the transcript, the scroll requests and the error dialogs shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tessolo/calculator.h"

namespace tessolo::testing {

class TFakeWindow : public TCalculatorWindow {
 public:
  std::string edit;
  std::vector<std::string> lines;
  std::vector<int> topLineRequests;
  std::vector<std::string> dialogs;

  std::string EditText() const override { return edit; }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  void AppendLine(std::string_view line) override { lines.emplace_back(line); }
  void MakeTopLine(int index) override { topLineRequests.push_back(index); }
  void ShowErrorDialog(std::string_view message) override { dialogs.emplace_back(message); }
};

}  // namespace tessolo::testing
