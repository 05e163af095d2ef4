// What the viewer is asked to show: its command line, where the help file
// is looked up, and the page that answers the request.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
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

// The folder of the installed help file relative to the viewer's folder.
QString InstalledDataDirFromProgram();

// The path of the help file named in a request. A name with a "/" is the
// path it is. A bare name is looked up only in the viewer's own folders:
// first programDir, then the installed data folder relative to it; never
// the current folder. Throws HelpError when a bare name is in neither.
QString LocateHelpFile(const QString& name, const QString& programDir);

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

// Answers a command line: the topic asked for, or the message that says
// why it cannot be shown.
HelpPage PageForArguments(const QStringList& arguments, const QString& programDir);

}  // namespace tessolo::help
