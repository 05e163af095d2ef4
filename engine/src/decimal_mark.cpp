#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "tessolo/decimal_mark.h"

namespace tessolo {

namespace {

// Codes below the blank are control characters: a line feed as separator
// would split every value line in two.
constexpr unsigned char kFirstPrintableCode = 32;

// The separator, a text in the locale's own character set, as one
// Windows-1252 character; '\0' when it is not exactly one.
char AsWindows1252Character(const char* separator, const char* codeset) {
  iconv_t converter = iconv_open("WINDOWS-1252", codeset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return '\0';
  char input[16];
  std::size_t inputLeft = std::strlen(separator);
  if (inputLeft == 0 || inputLeft >= sizeof input) {
    iconv_close(converter);
    return '\0';
  }
  std::memcpy(input, separator, inputLeft);
  char output[4];
  char* in = input;
  char* out = output;
  std::size_t outputLeft = sizeof output;
  const std::size_t converted = iconv(converter, &in, &inputLeft, &out, &outputLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1) || converted != 0 || out - output != 1) {
    return '\0';
  }
  return output[0];
}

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
  const char mark = AsWindows1252Character(nl_langinfo_l(RADIXCHAR, locale),
                                           nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  // '\0', no single character, is below the blank too.
  return static_cast<unsigned char>(mark) >= kFirstPrintableCode ? mark : '.';
}

char ReadDecimalMark() { return DecimalMarkOfLocale(""); }

}  // namespace tessolo
