// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>

#include "tessolo/decimal_mark.h"
#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

// Codes below the blank are control characters: a line feed as separator
// would split every value line in two.
constexpr unsigned char kFirstPrintableCode = 32;

}  // namespace

char DecimalMarkOfLocale(const char* localeName) {
  // newlocale resolves "" from LC_ALL, LC_NUMERIC and LANG, as setlocale
  // would, but leaves the process's locale alone.
  locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return '.';
  // The separator is written in the character set of its own locale: take
  // the character classes of that same locale to learn which one it is.
  std::string numericName = nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), locale);
  if (locale_t withClasses = newlocale(LC_CTYPE_MASK, numericName.c_str(), locale)) {
    locale = withClasses;
  }
  // The separator is a text in that locale's own character set; the
  // program's one conversion gives its Windows-1252 bytes, if it has them.
  const std::optional<std::string> mark =
      windows1252::FromCodeset(nl_langinfo_l(RADIXCHAR, locale), nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  if (!mark || mark->size() != 1 || static_cast<unsigned char>(mark->front()) < kFirstPrintableCode) return '.';
  return mark->front();
}

char ReadDecimalMark() { return DecimalMarkOfLocale(""); }

}  // namespace tessolo
