// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// ExpressionText: the evaluator's working text, at most 255 single-byte
// characters, positions numbered from 1. It is a view: the characters stay
// where the caller keeps them, and every part of a text that the evaluator
// forms (SubText, a trimmed text) views the same characters. A part is
// never changed, so a view serves as the copy that each step owns, and
// none costs more than two words: it is passed by value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tessolo {

class ExpressionText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ExpressionText() = default;
  // Views the first 255 characters of text (all of it when shorter), which
  // must outlive the view and every part of it.
  explicit ExpressionText(std::string_view text) noexcept
      : text_(text.data(), std::min(text.size(), kMaxLength)) {}

  std::size_t Length() const noexcept { return text_.size(); }
  bool Empty() const noexcept { return text_.empty(); }
  // The character at position 1 to Length().
  char At(std::size_t position) const noexcept { return text_[position - 1]; }
  std::string_view View() const noexcept { return text_; }

  friend bool operator==(ExpressionText a, ExpressionText b) noexcept {
    return a.View() == b.View();
  }

 private:
  std::string_view text_;
};

// The characters from position `from` to `to`, both included; from = to + 1
// gives the empty text. Requires 1 <= from <= to + 1 and to <= text.Length().
inline ExpressionText SubText(ExpressionText text, std::size_t from, std::size_t to) noexcept {
  return ExpressionText(std::string_view(text.View().data() + (from - 1), to + 1 - from));
}

}  // namespace tessolo
