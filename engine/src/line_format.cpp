// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/line_format.h"

#include <stdexcept>
#include <utility>

#include "tessolo/failures.h"
#include "tessolo/number_writer.h"

namespace tessolo {

namespace {

// The line, built piece by piece: template characters and converted
// arguments. Each piece is measured before it is added, so that an overlong
// line is refused before more than 4096 characters of it are built.
class TLineBuilder {
 public:
  void Add(std::string_view piece) {
    if (piece.size() > kMaxLineLength - line_.size()) throw EConvertError();
    line_.append(piece);
  }
  // Adds x as GeneralNumberText writes it.
  void AddNumber(double x, char decimalMark) {
    char buffer[kMaxGeneralNumberText];
    Add({buffer, GeneralNumberText(x, decimalMark, buffer)});
  }
  std::string Line() && { return std::move(line_); }

 private:
  std::string line_;
};

bool IsDirective(std::string_view lineTemplate, std::size_t i) noexcept {
  return lineTemplate[i] == '%' && (lineTemplate[i + 1] == 's' || lineTemplate[i + 1] == 'g');
}

}  // namespace

std::string FormatLine(std::string_view lineTemplate, std::initializer_list<FormatArgument> arguments,
                       char decimalMark) {
  TLineBuilder line;
  const FormatArgument* next = arguments.begin();
  std::size_t copiedFrom = 0;
  for (std::size_t i = 0; i + 1 < lineTemplate.size(); ++i) {
    if (!IsDirective(lineTemplate, i)) continue;
    if (next == arguments.end()) throw std::invalid_argument("FormatLine: too few arguments");
    line.Add(lineTemplate.substr(copiedFrom, i - copiedFrom));
    if (lineTemplate[i + 1] == 'g') {
      const double* value = std::get_if<double>(next);
      if (value == nullptr) throw std::invalid_argument("FormatLine: %g needs a double");
      line.AddNumber(*value, decimalMark);
    } else if (const char* c = std::get_if<char>(next)) {
      line.Add({c, 1});
    } else if (const std::string_view* text = std::get_if<std::string_view>(next)) {
      line.Add(*text);
    } else {
      throw std::invalid_argument("FormatLine: %s needs a character or a text");
    }
    ++next;
    copiedFrom = i + 2;
    ++i;
  }
  line.Add(lineTemplate.substr(copiedFrom));
  return std::move(line).Line();
}

}  // namespace tessolo
