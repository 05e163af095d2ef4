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
  // The native id of the window that asked, 0 for none. The viewer lives on
  // its own and uses it for nothing.
  quint64 Owner = 0;
  QString File;
  quint32 Command = 0;
  quint32 Context = 0;
};

// Checks the four arguments (the program's name not included): the owner,
// the command and the context are decimal whole numbers (DecimalNumber),
// the file is not empty. Throws HelpError.
HelpRequest ParseArguments(const QStringList& arguments);

// The help file installed with the viewer, by its bare name: found in the
// viewer's own data folders, first relative to programDir (the help file
// beside the program in the build tree, then the installed data folder:
// libexec/tessolo -> share/tessolo), then in the "tessolo" folder of each
// of the user's and the system's data folders (the XDG base directories).
// Gives the path with its links resolved. Throws HelpError when the name
// is a path (or "." or "..") and when no folder holds it. Installed data
// is as trusted as the program itself: who owns the file does not matter.
QString FindHelpFile(const QString& name, const QString& programDir);

// The French message for a failure: a HelpError's own, the lack of memory,
// or an unexpected error.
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
