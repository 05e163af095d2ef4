// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Small help files for the tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "help_file.h"
#include "help_request.h"

namespace tessolo::help::test {

// A help file whose body holds the given lines, from the third line on.
inline QByteArray HelpDocument(const QString& body) {
  return (QStringLiteral("<html>\n<body>\n") + body + QStringLiteral("\n</body>\n</html>\n")).toUtf8();
}

// One topic: its section, its title and its content.
inline QString Topic(quint32 context, const QString& title, const QString& content) {
  return QStringLiteral("<section id=\"context-%1\"><h1>%2</h1>%3</section>")
      .arg(context)
      .arg(title, content);
}

inline bool WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The message of the EHelpError that code throws; empty when it throws none.
template <typename Code>
QString FailureOf(Code&& code) {
  try {
    code();
  } catch (const EHelpError&) {
    return MessageOf(std::current_exception());
  }
  return {};
}

}  // namespace tessolo::help::test
