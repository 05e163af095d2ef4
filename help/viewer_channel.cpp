// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <utility>
#include <vector>

#include <poll.h>

#include "help_request.h"

namespace tessolo::help {

// "4294967295\n": the longest request.
constexpr qint64 kMaxRequest = 11;

std::unique_ptr<TViewerChannel> TViewerChannel::Of(const QString& file) {
  // The user's own folder, mode 0700, or nothing.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty() || QDir::isRelativePath(runtime)) return nullptr;
  const QByteArray id = QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return std::unique_ptr<TViewerChannel>(
      new TViewerChannel(QDir(runtime).filePath(QStringLiteral("tessolo-help-") + QString::fromLatin1(id))));
}

TViewerChannel::TViewerChannel(QString path) : path_(std::move(path)), lock_(path_ + QStringLiteral(".lock")) {
  // Stale only when the viewer that took it is gone, however long it ran.
  lock_.setStaleLockTime(0);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] { Answer(*client); });
    }
  });
}

TViewerChannel::~TViewerChannel() {
  server_.close();  // its file goes before the lock
  lock_.unlock();
}

TViewerChannel::TClaim TViewerChannel::ClaimOrHandOver(quint32 context) {
  const QByteArray request = QByteArray::number(context) + '\n';
  const QDeadlineTimer deadline(kHandOverMs);
  while (true) {
    // A lock whose viewer ended is stale, and taken over.
    if (lock_.tryLock(0)) return TClaim::kServe;
    if (lock_.error() != QLockFile::LockFailedError) return TClaim::kAlone;
    // Held: the holder may not listen yet, or not answer at all.
    QLocalSocket socket;
    socket.connectToServer(path_);
    const auto wait = [&] { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)); };
    if (socket.waitForConnected(wait()) && socket.write(request) == request.size() &&
        socket.waitForBytesWritten(wait()) && socket.waitForReadyRead(wait())) {
      const QByteArray answer = socket.read(1);
      if (answer == "1") return TClaim::kShownThere;
      if (answer == "0") return TClaim::kMessageThere;
    }
    if (deadline.hasExpired()) return TClaim::kUnanswered;
    QThread::msleep(50);
  }
}

bool TViewerChannel::Serve(std::function<bool(quint32 context)> answer) {
  answer_ = std::move(answer);
  // The lock is this viewer's: a socket there is a former viewer's.
  QLocalServer::removeServer(path_);
  if (server_.listen(path_)) return true;
  lock_.unlock();
  return false;
}

void TViewerChannel::ShowLatest() {
  // While a client waits to be accepted or has bytes unread (the loop was
  // held up by a layout, say), its request is taken first: this comes after.
  std::vector<pollfd> ready = {{static_cast<int>(server_.socketDescriptor()), POLLIN, 0}};
  for (const QLocalSocket* client : server_.findChildren<QLocalSocket*>()) {
    if (client->state() == QLocalSocket::ConnectedState) ready.push_back({int(client->socketDescriptor()), POLLIN, 0});
  }
  if (::poll(ready.data(), ready.size(), 0) > 0) {
    QMetaObject::invokeMethod(this, &TViewerChannel::ShowLatest, Qt::QueuedConnection);
  } else if (pending_) {
    emit Requested(*std::exchange(pending_, std::nullopt));
  }
}

void TViewerChannel::Answer(QLocalSocket& client) {
  // Called from Qt's event dispatch: nothing may leave it as an exception.
  try {
    if (!client.canReadLine() && client.bytesAvailable() <= kMaxRequest) return;
    const QByteArray line = client.readLine(kMaxRequest + 1);
    const auto context = DecimalNumber<quint32>(QString::fromLatin1(line.chopped(line.endsWith('\n') ? 1 : 0)));
    if (!line.endsWith('\n') || !context) return client.abort();
    client.write(answer_(*context) ? "1" : "0");
    client.disconnectFromServer();
    // Shown once the loop is back: a later request takes its place.
    const bool queued = pending_.has_value();
    pending_ = *context;
    if (!queued) QMetaObject::invokeMethod(this, &TViewerChannel::ShowLatest, Qt::QueuedConnection);
  } catch (...) {
    client.abort();
    Report(MessageOf(std::current_exception()));
  }
}

}  // namespace tessolo::help
