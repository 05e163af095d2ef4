// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the viewer is asked to show, the help file named, the page shown.
#pragma once

#include <QStringList>
#include <cstdio>
#include <exception>
#include <memory>
#include <variant>

#include "help_file.h"

namespace tessolo::help {

struct THelpRequest {  // tessolo-help FILE CONTEXT
  QString file;
  quint32 context = 0;
};

// The exit codes of tessolo-help.
inline constexpr int kExitShown = 0;    // the topic shown, here or by the viewer that holds the file
inline constexpr int kExitMessage = 1;  // the viewer's message shown in its place, or nothing could be shown
inline constexpr int kExitUsage = 2;    // an argument refused

// What the arguments after the program's name ask for, before any display
// is opened: FILE and CONTEXT (a DecimalNumber), a request; -h or --help,
// -V or --version (the first decides), their text on output, kExitShown;
// anything else, a French message on messages, kExitUsage. kExitMessage
// when output refuses the text.
std::variant<THelpRequest, int> RunCommandLine(const QStringList& arguments, std::FILE* output, std::FILE* messages);

// The installed help file of that bare name, its links resolved: beside
// the viewer in programDir (the build tree), in the data folder relative to
// it (libexec/tessolo -> share/tessolo), then in "tessolo" in the XDG data
// folders. Throws EHelpError for a path, "." or "..", or when none has it.
QString FindHelpFile(const QString& name, const QString& programDir);

// The French message for a failure: one of the program's own (an
// EHelpError's, every character kept), or the viewer's words for any other.
QString MessageOf(std::exception_ptr failure);

// Writes a message on stderr after the viewer's name, control characters
// shown (a file name as given may hold any).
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

// The topic of a context of a file read, or the message that says why not.
THelpPage TopicPage(std::shared_ptr<const THelpFile> file, quint32 context);
THelpPage MessagePage(const QString& message);

}  // namespace tessolo::help
