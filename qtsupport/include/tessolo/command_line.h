// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window and the help viewer share of their command lines, both
// parsed by QCommandLineParser: the French words for what the parser
// refuses, the texts of --version and of a refusal, and writing them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

class QCommandLineParser;

namespace tessolo::qtsupport {

// Writes the text in UTF-8, flushed; gives whether the stream took it all.
bool WriteText(std::FILE* stream, const QString& text);

// What the parser refused of the command line it parsed, arguments
// (arguments[0] the program), in French, naming the option as typed
// without its value: the first argument that is an option the parser does
// not know, or that gives a value to one of its options, none of which
// takes one. With unknown at kLeftToQt, unknown options are no refusal:
// the window hands them to Qt. Nothing when nothing is refused.
enum class TUnknownOptions { kRefused, kLeftToQt };
std::optional<QString> ParserRefusal(const QCommandLineParser& parser, const QStringList& arguments,
                                     TUnknownOptions unknown = TUnknownOptions::kRefused);

// "program : refused", then the pointer to --help.
QString RefusalText(const QString& program, const QString& refused);

// What --version writes: "program VERSION", the copyright and the licence.
QString VersionText(const QString& program);

// The text with each control character shown as `cat -v` shows it: "^["
// for ESC, "^?" for DEL, "M-^[" for U+009B; tab and line feed kept. Names
// that a user typed go to standard error so, and none of their characters
// takes effect on a terminal.
QString VisibleControls(const QString& text);

}  // namespace tessolo::qtsupport
