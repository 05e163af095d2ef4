// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the viewer is asked to show: its command line, where the help file
// is looked up, and the page that answers the request.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>

#include "help_file.h"
#include "tessolo/help_command.h"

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
// the command and the context are decimal whole numbers, the file is not
// empty. Throws HelpError.
HelpRequest ParseArguments(const QStringList& arguments);

// The path of the help file named in a request (see FindHelpFile). Throws
// HelpError when a bare name is in none of the viewer's folders.
QString LocateHelpFile(const QString& name, const QString& programDir);

// The French message for a failure: a HelpError's own, the lack of memory,
// or an unexpected error.
QString MessageOf(std::exception_ptr failure);

// What the window shows: a topic, or the viewer's message in its place.
struct HelpPage {
  QString Caption;  // the window's title
  QString Title;    // the heading above the text
  QString Body;     // rich text
  bool IsTopic = false;
  // For a message in place of a topic: that message, as plain text.
  QString Message;
  // The file the topic comes from, for links to its other topics.
  std::shared_ptr<const HelpFile> File;
};

HelpPage TopicPage(std::shared_ptr<const HelpFile> file, quint32 context);
HelpPage MessagePage(const QString& message);

// Reads the help file at path (name, as it was asked for, for the
// messages) and gives the topic of a context, or the message that says
// why it cannot be shown.
HelpPage PageForContext(const QString& path, const QString& name, quint32 context);

// Answers a command line: the topic asked for, or the message that says
// why it cannot be shown.
HelpPage PageForArguments(const QStringList& arguments, const QString& programDir);

}  // namespace tessolo::help
