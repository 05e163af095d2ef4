// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text_conversion.h"

#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

// One converter for the window's thread, the only one that converts.
TWindows1252Converter& Converter() {
  static TWindows1252Converter converter;
  return converter;
}

}  // namespace

void OpenWindows1252Conversion() { Converter(); }

std::string ToWindows1252(const QString& text) {
  return Converter().FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

QString FromWindows1252(std::string_view text) {
  const TWindows1252Converter& converter = Converter();
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char byte : text) *out++ = QChar(converter.ToUtf16(byte));
  return result;
}

}  // namespace tessolo
