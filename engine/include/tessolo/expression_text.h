// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// ExpressionText: the evaluator's working text, at most 255 single-byte
// characters, positions numbered from 1.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessolo {

class ExpressionText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ExpressionText() = default;
  // Keeps the first 255 characters of text (all of it when shorter).
  explicit ExpressionText(std::string_view text) noexcept
      : length_(static_cast<std::uint8_t>(std::min(text.size(), kMaxLength))) {
    std::copy_n(text.data(), length_, chars_);
  }

  std::size_t Length() const noexcept { return length_; }
  bool Empty() const noexcept { return length_ == 0; }
  // The character at position 1 to Length().
  char At(std::size_t position) const noexcept { return chars_[position - 1]; }
  std::string_view View() const noexcept { return {chars_, length_}; }

  friend bool operator==(const ExpressionText& a, const ExpressionText& b) noexcept {
    return a.View() == b.View();
  }

 private:
  std::uint8_t length_ = 0;
  char chars_[kMaxLength];
};

// The characters from position `from` to `to`, both included; from = to + 1
// gives the empty text. Requires 1 <= from <= to + 1 and to <= text.Length().
inline ExpressionText SubText(const ExpressionText& text, std::size_t from, std::size_t to) noexcept {
  return ExpressionText(text.View().substr(from - 1, to + 1 - from));
}

}  // namespace tessolo
