// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One viewer per help file and user: the first viewer of a file holds a
// lock (QLockFile) and listens on a local socket (QLocalServer) in the
// user's private $XDG_RUNTIME_DIR, both named after the file's resolved
// path; the next ones hand it their context and end. A request is the
// context in decimal and a line break; the answer "1" when the topic is
// shown, "0" when the viewer's message takes its place.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class QLocalSocket;

namespace tessolo::help {

class ViewerChannel : public QObject {
 public:
  // The channel of a help file, given by its resolved path; nothing
  // without $XDG_RUNTIME_DIR, and each request then has a viewer of its own.
  static std::unique_ptr<ViewerChannel> Of(const QString& file);

  enum class Claim {
    kServe,         // this viewer holds the channel: it is to Listen
    kShownThere,    // the viewer that holds it shows the topic
    kMessageThere,  // it shows its message instead
    kAlone,         // no channel, or its holder does not answer
  };
  // Claims the channel, or hands the context to the viewer that holds it.
  // That viewer may still be starting, or be stopped: it is asked again
  // for at most kHandOverMs, after which this one shows the topic alone.
  // Runs before the viewer has any window: it makes none wait.
  Claim ClaimOrHandOver(quint32 context);
  static constexpr int kHandOverMs = 3000;

  // Listens on the claimed channel, once the application runs: each
  // request goes to show, whose answer (the topic shown) goes back. Never
  // waits on a client: one that says nothing is dropped after kSilentMs.
  using Show = std::function<bool(quint32 context)>;
  bool Listen(Show show);
  static constexpr int kSilentMs = 1000;

  const QString& SocketPath() const noexcept { return path_; }
  // The socket's and the lock's files.
  QStringList Files() const { return {path_, path_ + kLockSuffix}; }

 private:
  explicit ViewerChannel(QString path);
  static constexpr QLatin1StringView kLockSuffix{".lock"};
  void Answer(QLocalSocket& client);

  QString path_;
  QLockFile lock_;
  Show show_;
  QLocalServer server_;  // closed before the lock goes
};

}  // namespace tessolo::help
