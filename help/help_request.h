// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the viewer is asked to show: its command line, the help file it
// names, and the page that answers it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>

#include "help_file.h"

namespace tessolo::help {

// tessolo-help <owner> <file> <command> <context>
struct HelpRequest {
  // The asking window's native id, 0 for none; the viewer lives on its own.
  quint64 Owner = 0;
  QString File;
  quint32 Command = 0;
  quint32 Context = 0;
};

// Checks the four arguments (the program's name not included): the owner,
// the command and the context are decimal whole numbers (DecimalNumber),
// the file is not empty. Throws HelpError.
HelpRequest ParseArguments(const QStringList& arguments);

// The installed help file of that bare name, its links resolved: beside
// the viewer in programDir (the build tree), in the data folder installed
// relative to it (libexec/tessolo -> share/tessolo), then in "tessolo" in
// the XDG data folders. Throws HelpError for a path, "." or "..", and when
// no folder holds the name. Installed data is trusted, whoever owns it.
QString FindHelpFile(const QString& name, const QString& programDir);

// The French message for a failure, as the program describes it: the
// message of one of its own (a HelpError's, for one), or the viewer's words
// for the lack of memory and for anything else.
QString MessageOf(std::exception_ptr failure);

// Writes a message of the viewer on stderr, after the viewer's name.
void Report(const QString& message);

// What the window shows: a topic, or the viewer's message in its place.
struct HelpPage {
  QString Caption;  // the window's title
  QString Title;    // the heading above the text
  QString Body;     // rich text
  bool IsTopic = false;
  QString Message = {};                            // a message in place of a topic, as plain text
  std::shared_ptr<const HelpFile> File = nullptr;  // the topic's file, for links to its other topics
};

// The topic of a context of a file already read, or the message that says
// why there is none.
HelpPage TopicPage(std::shared_ptr<const HelpFile> file, quint32 context);
HelpPage MessagePage(const QString& message);

}  // namespace tessolo::help
