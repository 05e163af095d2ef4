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

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

namespace tessolo::help {

class ViewerChannel : public QObject {
 public:
  // The channel of a help file, given by its resolved path; nothing
  // without $XDG_RUNTIME_DIR, and each request then has a viewer of its own.
  static std::unique_ptr<ViewerChannel> Of(const QString& file);
  ~ViewerChannel() override;

  enum class Claim {
    kServe,         // this viewer holds the channel: it is to Serve
    kShownThere,    // the viewer that holds it shows the topic
    kMessageThere,  // it shows its message instead
    kAlone,         // no channel, or its holder does not answer
  };
  // Claims the channel, or hands the context to the viewer that holds it,
  // once the application object exists. That viewer may still be starting,
  // or be stopped: it is asked again for at most kHandOverMs, after which
  // this one shows the topic alone.
  Claim ClaimOrHandOver(quint32 context);
  static constexpr int kHandOverMs = 3000;

  // Serves the claimed channel on a thread of its own, so that no window,
  // however long it takes to lay a topic out, keeps a client waiting: each
  // request gets its answer at once, answer(context) on that thread, then
  // show(context) runs on this thread's event loop. A client that says
  // nothing is dropped after kSilentMs; beyond kMaxClients at once, or
  // fewer when few descriptors are left to the process, the oldest is
  // dropped. Gives false, the channel released, when it cannot listen (the
  // socket's path too long, say). When listening stops (Qt's server closes
  // itself when no descriptor is left for a client) or the socket's file
  // goes, the clients are dropped and it listens again; when it cannot,
  // the channel is released for the next viewer to hold.
  using Answer = std::function<bool(quint32 context)>;
  using Show = std::function<void(quint32 context)>;
  bool Serve(Answer answer, Show show);
  static constexpr int kSilentMs = 1000;
  static constexpr int kMaxClients = 64;

  const QString& SocketPath() const noexcept { return path_; }
  // The socket's and the lock's files, this viewer's while Held().
  QStringList Files() const { return {path_, path_ + kLockSuffix}; }
  const std::atomic<bool>& Held() const noexcept { return held_; }

 private:
  class Server;
  explicit ViewerChannel(QString path);
  static constexpr QLatin1StringView kLockSuffix{".lock"};
  void Release();

  QString path_;
  QLockFile lock_;
  std::atomic<bool> held_ = false;
  std::unique_ptr<Server> server_;  // stopped before the lock goes
};

}  // namespace tessolo::help
