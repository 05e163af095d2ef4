// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One viewer per help file and user: the first viewer of a file holds a
// lock (QLockFile) and listens on a local socket (QLocalServer) in the
// user's runtime folder, both named after the file's resolved path; the
// next ones hand it their context and end. A request is the context in
// decimal and a line break; the answer "1" when the topic is shown, "0"
// when the viewer's message takes its place.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tessolo::help {

class TViewerChannel : public QObject {
  Q_OBJECT

 public:
  // The channel of a help file, given by its resolved path; nothing
  // without a runtime folder.
  static std::unique_ptr<TViewerChannel> Of(const QString& file);
  ~TViewerChannel() override;

  enum class TClaim {
    kServe,         // this viewer holds the channel: it is to Serve
    kShownThere,    // the viewer that holds it shows the topic
    kMessageThere,  // it shows its message instead
    kAlone,         // no channel: its lock cannot be taken
    kUnanswered,    // its holder does not answer
  };
  // Claims the channel, or hands the context to the viewer that holds it,
  // which may still be starting or be stopped: it is asked again for at
  // most kHandOverMs.
  TClaim ClaimOrHandOver(quint32 context);
  static constexpr int kHandOverMs = 3000;

  // Serves the claimed channel on this thread's event loop: each request
  // gets answer(context) at once; Requested follows once the loop is back,
  // for the latest of the requests that came meanwhile alone. Gives false,
  // the channel released, when it cannot listen.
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
