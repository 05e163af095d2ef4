#include "text_conversion.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace tessolo {

std::string ToWindows1252(const QString& text) {
  // The converter marks what it cannot convert with a NUL.
  QStringEncoder encoder("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
  const QByteArray bytes = encoder.encode(text);
  std::string result(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (char& c : result) {
    if (c == '\0') c = '?';
  }
  return result;
}

QString FromWindows1252(std::string_view text) {
  // Single-byte: one table of the 256 characters, made once by the
  // converter, turns every text.
  static const std::array<QChar, 256> kCharacters = [] {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    QStringDecoder decoder("windows-1252");
    const QString decoded = decoder.decode(all);
    std::array<QChar, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = decoded.at(i);
    return table;
  }();
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (unsigned char c : text) *out++ = kCharacters[c];
  return result;
}

}  // namespace tessolo
