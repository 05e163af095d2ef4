// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One viewer per help file and user: the first holds a lock (QLockFile) and
// listens on a local socket (QLocalServer) in the user's runtime folder,
// named after the file's resolved path; the next ones hand it their context
// in decimal and a line break, and get "1" when the topic is shown, "0"
// when the viewer's message takes its place.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <functional>
#include <memory>
#include <optional>

namespace tessolo::help {

class TViewerChannel : public QObject {
  Q_OBJECT

 public:
  // The channel of a help file, by its resolved path; none without a runtime folder.
  static std::unique_ptr<TViewerChannel> Of(const QString& file);
  ~TViewerChannel() override;

  enum class TClaim {
    kServe,         // this viewer holds the channel: it is to Serve
    kShownThere,    // the viewer that holds it shows the topic
    kMessageThere,  // it shows its message instead
    kAlone,         // no channel: its lock cannot be taken
    kUnanswered,    // its holder does not answer
  };
  // Claims the channel, or hands the context to the viewer that holds it
  // (asked again for at most kHandOverMs: it may be starting, or stopped).
  TClaim ClaimOrHandOver(quint32 context);
  static constexpr int kHandOverMs = 3000;

  // Serves the claimed channel on this thread's event loop: each request
  // gets answer(context) at once, Requested once the loop is back, for the
  // latest of those that came meanwhile. False, released, if it cannot listen.
  bool Serve(std::function<bool(quint32 context)> answer);
  const QString& SocketPath() const noexcept { return path_; }

 signals:
  void Requested(quint32 context);

 private:
  explicit TViewerChannel(QString path);
  void Answer(class QLocalSocket& client);
  void ShowLatest();

  QString path_;
  QLockFile lock_;
  QLocalServer server_;
  std::function<bool(quint32)> answer_;
  std::optional<quint32> pending_;  // the latest request not yet shown
};

}  // namespace tessolo::help
