// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "help_file.h"
#include "help_request.h"

namespace tessolo::help {

// "4294967295\n": the longest request.
constexpr qint64 kMaxRequest = 11;

std::unique_ptr<ViewerChannel> ViewerChannel::Of(const QString& file) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.startsWith('/')) return nullptr;
  const QByteArray id = QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return std::unique_ptr<ViewerChannel>(new ViewerChannel(
      QDir(QFile::decodeName(runtime)).filePath(QStringLiteral("tessolo-help-") + QString::fromLatin1(id))));
}

ViewerChannel::ViewerChannel(QString path) : path_(std::move(path)), lock_(path_ + kLockSuffix) {
  // A lock is stale when the viewer that took it ended, however recently.
  lock_.setStaleLockTime(0);
}

ViewerChannel::Claim ViewerChannel::ClaimOrHandOver(quint32 context) {
  const QByteArray request = QByteArray::number(context) + '\n';
  const QDeadlineTimer deadline(kHandOverMs);
  while (true) {
    if (lock_.tryLock(0)) return Claim::kServe;
    if (lock_.error() != QLockFile::LockFailedError) return Claim::kAlone;
    // Held: the holder may not listen yet, or not answer at all.
    QLocalSocket socket;
    socket.connectToServer(path_);
    const auto wait = [&] { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)); };
    if (socket.waitForConnected(wait()) && socket.write(request) == request.size() &&
        socket.waitForBytesWritten(wait()) && socket.waitForReadyRead(wait())) {
      const QByteArray answer = socket.read(1);
      if (answer == "1") return Claim::kShownThere;
      if (answer == "0") return Claim::kMessageThere;
    }
    if (deadline.hasExpired()) return Claim::kAlone;
    QThread::msleep(100);
  }
}

bool ViewerChannel::Listen(Show show) {
  show_ = std::move(show);
  // The lock is this viewer's: a socket there is a former viewer's.
  QLocalServer::removeServer(path_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(path_)) return false;
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] { Answer(*client); });
      QTimer::singleShot(kSilentMs, client, [client] {
        client->abort();
        client->deleteLater();
      });
    }
  });
  return true;
}

void ViewerChannel::Answer(QLocalSocket& client) {
  // Called from Qt's event dispatch: nothing may leave it as an exception.
  try {
    if (!client.canReadLine()) {
      if (client.bytesAvailable() > kMaxRequest) client.abort();
      return;
    }
    const QByteArray line = client.readLine();
    const auto context = DecimalNumber<quint32>(QString::fromLatin1(line.chopped(1)));
    if (line.size() > kMaxRequest || !context) {
      client.abort();
      return;
    }
    client.write(show_(*context) ? "1" : "0");
    client.disconnectFromServer();
  } catch (...) {
    client.abort();
    Report(MessageOf(std::current_exception()));
  }
}

}  // namespace tessolo::help
