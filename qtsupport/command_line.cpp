// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/command_line.h"

#include <QByteArray>
#include <QCommandLineParser>

#include "tessolo/text_conversion.h"
#include "tessolo/version_text.h"

#ifndef TESSOLO_VERSION
#error "TESSOLO_VERSION: the program's version"
#endif

namespace tessolo::qtsupport {

// Writes QString text as UTF-8 and builds the French texts of the command line: a refusal found by
// rescanning the raw arguments, its usage line, the --version text, and user-typed names with
// control characters made visible. None of it keeps state, and each function can be called in any
// order.
bool WriteText(std::FILE* stream, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream) ==
             static_cast<std::size_t>(utf8.size()) &&
         std::fflush(stream) == 0;
}

// Walks the raw arguments in order, so the first refused one is reported. A name in the parser's
// unknown list is refused only under kRefused. Any other option given "=" is refused, so
// "--help=1" gives "l'option « --help » ne prend pas d'argument".
std::optional<QString> ParserRefusal(const QCommandLineParser& parser, const QStringList& arguments,
                                     TUnknownOptions unknown) {
  const QStringList unknownNames = parser.unknownOptionNames();
  for (const QString& argument : arguments.mid(1)) {
    if (argument == u"--") break;  // what follows is positional
    // Plain words and a lone "-" are positional.
    if (!argument.startsWith(u'-') || argument == u"-") continue;
    // Named as typed, without a value: -foo, --foo.
    const QString typed = argument.section(u'=', 0, 0);
    const QString name = typed.mid(typed.startsWith(QStringLiteral("--")) ? 2 : 1);
    if (unknownNames.contains(name)) {
      if (unknown == TUnknownOptions::kRefused) return QStringLiteral("option non reconnue « %1 »").arg(typed);
    } else if (argument.contains(u'=')) {
      return QStringLiteral("l'option « %1 » ne prend pas d'argument").arg(typed);
    }
  }
  return std::nullopt;
}

QString RefusalText(const QString& program, const QString& refused) {
  return QStringLiteral("%1 : %2\nSaisissez « %1 --help » pour plus d'informations.\n").arg(program, refused);
}

QString VersionText(const QString& program) {
  return program + QStringLiteral(" " TESSOLO_VERSION "\n") + FromWindows1252(kCopyrightAndLicence);
}

QString VisibleControls(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code == u'\t' || code == u'\n') {
      shown += c;
    } else if (code < 0x20) {
      // ESC, 0x1B, becomes "^" plus 0x1B+0x40, which is "^["; U+009B gives 0x9B-0x80+0x40, so
      // "M-^[".
      shown += u'^' + QChar(code + 0x40);
    } else if (code == 0x7F) {
      shown += QStringLiteral("^?");
    } else if (code >= 0x80 && code < 0xA0) {
      shown += QStringLiteral("M-^") + QChar(code - 0x80 + 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace tessolo::qtsupport
