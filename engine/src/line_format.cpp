// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/line_format.h"

#include <iterator>
#include <stdexcept>

#include "tessolo/failures.h"
#include "tessolo/number_writer.h"

namespace tessolo {

namespace {

// The pieces of a line in order, template characters and converted
// arguments, gathered first so that an overlong line is refused before it
// is built. There is room for templates of up to 7 directives (2 * 7 + 1
// pieces), 4 of them "%g"; the system's have 2, 1 of them "%g".
class TLinePieces {
 public:
  void Add(std::string_view piece) {
    if (pieceCount_ == std::size(pieces_)) TooLong();
    pieces_[pieceCount_++] = piece;
    length_ += piece.size();
  }
  // Adds x as GeneralNumberText writes it.
  void AddNumber(double x, char decimalMark) {
    if (numberCount_ == std::size(numbers_)) TooLong();
    char* buffer = numbers_[numberCount_++];
    Add({buffer, GeneralNumberText(x, decimalMark, buffer)});
  }
  std::size_t Length() const noexcept { return length_; }
  std::string Joined() const {
    std::string line;
    line.reserve(length_);
    for (std::size_t k = 0; k < pieceCount_; ++k) line.append(pieces_[k]);
    return line;
  }

 private:
  [[noreturn]] static void TooLong() { throw std::invalid_argument("FormatLine: template too long"); }

  char numbers_[4][kMaxGeneralNumberText];
  std::string_view pieces_[15];
  std::size_t numberCount_ = 0;
  std::size_t pieceCount_ = 0;
  std::size_t length_ = 0;
};

bool IsDirective(std::string_view lineTemplate, std::size_t i) noexcept {
  return lineTemplate[i] == '%' && (lineTemplate[i + 1] == 's' || lineTemplate[i + 1] == 'g');
}

}  // namespace

std::string FormatLine(std::string_view lineTemplate, std::initializer_list<FormatArgument> arguments,
                       char decimalMark) {
  TLinePieces pieces;
  const FormatArgument* next = arguments.begin();
  std::size_t copiedFrom = 0;
  for (std::size_t i = 0; i + 1 < lineTemplate.size(); ++i) {
    if (!IsDirective(lineTemplate, i)) continue;
    if (next == arguments.end()) throw std::invalid_argument("FormatLine: too few arguments");
    pieces.Add(lineTemplate.substr(copiedFrom, i - copiedFrom));
    if (lineTemplate[i + 1] == 'g') {
      const double* value = std::get_if<double>(next);
      if (value == nullptr) throw std::invalid_argument("FormatLine: %g needs a double");
      pieces.AddNumber(*value, decimalMark);
    } else if (const char* c = std::get_if<char>(next)) {
      pieces.Add({c, 1});
    } else if (const std::string_view* text = std::get_if<std::string_view>(next)) {
      pieces.Add(*text);
    } else {
      throw std::invalid_argument("FormatLine: %s needs a character or a text");
    }
    ++next;
    copiedFrom = i + 2;
    ++i;
  }
  pieces.Add(lineTemplate.substr(copiedFrom));
  if (pieces.Length() > kMaxLineLength) throw EConvertError();
  return pieces.Joined();
}

}  // namespace tessolo
