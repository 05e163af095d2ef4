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

bool WriteText(std::FILE* stream, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream) ==
             static_cast<std::size_t>(utf8.size()) &&
         std::fflush(stream) == 0;
}

QString ParserRefusal(const QCommandLineParser& parser, const QStringList& arguments) {
  if (!parser.unknownOptionNames().isEmpty()) {
    // Named as typed, without a value: -foo, --foo.
    const QString name = parser.unknownOptionNames().constFirst();
    QString typed = QStringLiteral("--") + name;
    for (const QString& argument : arguments.mid(1)) {
      const QString option = argument.section(u'=', 0, 0);
      if (option == QStringLiteral("-") + name || option == QStringLiteral("--") + name) {
        typed = option;
        break;
      }
    }
    return QStringLiteral("option non reconnue « %1 »").arg(typed);
  }
  const QString error = parser.errorText();
  const qsizetype from = error.indexOf(u'\'') + 1;
  const QString option = error.mid(from, error.lastIndexOf(u'\'') - from);
  return error.startsWith(QStringLiteral("Missing"))
             ? QStringLiteral("l'option « %1 » demande un argument").arg(option)
             : QStringLiteral("l'option « %1 » ne prend pas d'argument").arg(option);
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
