// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/text_conversion.h"

#include "tessolo/windows1252.h"

namespace tessolo {

// Converts between QString's UTF-16 and Windows-1252 bytes, one character per byte, through the
// windows1252 helpers.
std::string ToWindows1252(const QString& text) {
  return windows1252::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())));
}

QString FromWindows1252(std::string_view text) {
  // Each byte gives exactly one UTF-16 unit, so every uninitialised slot gets written.
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char byte : text) *out++ = QChar(windows1252::ToUtf16(byte));
  return result;
}

}  // namespace tessolo
