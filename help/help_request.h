// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the viewer is asked to show: its command line, the help file it
// names, and the page that answers it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

#include "help_file.h"
#include "help_messages.h"

namespace tessolo::help {

// tessolo-help FILE CONTEXT
struct THelpRequest {
  QString file;
  quint32 context = 0;
};

// The exit codes of tessolo-help.
inline constexpr int kExitShown = 0;    // the topic shown, here or by the viewer that holds the file
inline constexpr int kExitMessage = 1;  // the viewer's message shown in its place, or nothing could be shown
inline constexpr int kExitUsage = 2;    // an argument refused

// What the arguments after the program's name ask for, decided before any
// display is opened: FILE and CONTEXT (a DecimalNumber), a request; -h or
// --help, -V or --version, their text in French on output, kExitShown (the
// first of them decides); anything else, a French message on messages that
// names it, kExitUsage. kExitMessage when output refuses the text. The
// file's name is not checked here: the page says what is wrong with it.
std::variant<THelpRequest, int> RunCommandLine(const QStringList& arguments, std::FILE* output, std::FILE* messages);

// The installed help file of that bare name, its links resolved: beside
// the viewer in programDir (the build tree), in the data folder installed
// relative to it (libexec/tessolo -> share/tessolo), then in "tessolo" in
// the XDG data folders. Throws EHelpError for a path, "." or "..", and when
// no folder holds the name. Installed data is trusted, whoever owns it.
QString FindHelpFile(const QString& name, const QString& programDir);

// The French message for a failure, as the program describes it: the
// message of one of its own (an EHelpError's, every character kept), or the
// viewer's words for the lack of memory and for anything else.
QString MessageOf(std::exception_ptr failure);

// Writes a message of the viewer on stderr, after the viewer's name, its
// control characters shown (a file name as it was given may hold any).
void Report(const QString& message);

// What the window shows: a topic, or the viewer's message in its place.
struct THelpPage {
  QString caption;  // the window's title
  QString title;    // the heading of the text
  QString body;     // rich text
  bool isTopic = false;
  QString message = {};                             // a message in place of a topic, as plain text
  std::shared_ptr<const THelpFile> file = nullptr;  // the topic's file, for links to its other topics
  std::optional<quint32> context = {};              // the context asked of file, topic or not
};

// The topic of a context of a file already read, or the message that says
// why there is none.
THelpPage TopicPage(std::shared_ptr<const THelpFile> file, quint32 context);
THelpPage MessagePage(const QString& message);

}  // namespace tessolo::help
