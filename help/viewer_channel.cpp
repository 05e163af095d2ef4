// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <future>
#include <utility>

#include <sys/resource.h>

#include "help_messages.h"
#include "help_request.h"

namespace tessolo::help {

namespace {

// "4294967295\n": the longest request.
constexpr qint64 kMaxRequest = 11;
// How often the server looks that it still listens.
constexpr int kWatchMs = 200;
// Descriptors left to the viewer's own files (fonts, icons, Qt's threads)
// whatever its clients take.
constexpr qint64 kSpareDescriptors = 16;

// The clients held at once: kMaxClients, fewer when the descriptors that
// the process may open would not leave kSpareDescriptors.
std::size_t ClientsAtOnce() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return ViewerChannel::kMaxClients;
  const qint64 open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
  return static_cast<std::size_t>(
      std::clamp<qint64>(static_cast<qint64>(limit.rlim_cur) - open - kSpareDescriptors, 1, ViewerChannel::kMaxClients));
}

}  // namespace

// The listening socket and its clients, on a thread of their own.
class ViewerChannel::Server : public QThread {
 public:
  Server(ViewerChannel& channel, Answer answer, Show show)
      : channel_(channel), answer_(std::move(answer)), show_(std::move(show)) {}
  ~Server() override {
    quit();
    wait();
  }

  // Starts the thread; gives whether it listens.
  bool Start() {
    std::future<bool> listening = listening_.get_future();
    start();
    return listening.get();
  }

 protected:
  void run() override {
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = Listen(server);
    listening_.set_value(listening);
    if (!listening) return;
    connect(&server, &QLocalServer::newConnection, &server, [&] { Accept(server); });
    QTimer watch;
    watch.setInterval(kWatchMs);
    connect(&watch, &QTimer::timeout, &server, [&] {
      if (server.isListening() && QFileInfo::exists(channel_.path_)) return;
      // The clients held are dropped first: their descriptors are what
      // ran out.
      DropClients();
      server.close();
      if (!Listen(server)) {
        channel_.Release();
        exit();
      }
    });
    watch.start();
    exec();
    DropClients();
  }

 private:
  // The lock is this viewer's: a socket there is a former viewer's.
  bool Listen(QLocalServer& server) {
    QLocalServer::removeServer(channel_.path_);
    return server.listen(channel_.path_);
  }

  void Accept(QLocalServer& server) {
    while (QLocalSocket* client = server.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, client, [this, client] { Answer(*client); });
      QTimer::singleShot(kSilentMs, client, [client] { Drop(*client); });
      std::erase_if(clients_, [](const QPointer<QLocalSocket>& held) { return held.isNull(); });
      clients_.emplace_back(client);
      if (clients_.size() > clientsAtOnce_) {
        Drop(*clients_.front());
        clients_.pop_front();
      }
    }
  }

  static void Drop(QLocalSocket& client) {
    client.abort();
    client.deleteLater();
  }

  void DropClients() {
    for (const QPointer<QLocalSocket>& client : std::exchange(clients_, {})) {
      if (client) {
        client->abort();
        delete client.data();
      }
    }
  }

  void Answer(QLocalSocket& client) {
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
      // Answered before the window shows it: the answer does not wait on
      // the window, which may take its time laying the topic out.
      client.write(answer_(*context) ? "1" : "0");
      client.flush();
      client.disconnectFromServer();
      QMetaObject::invokeMethod(&channel_, [show = show_, context = *context] { show(context); },
                                Qt::QueuedConnection);
    } catch (...) {
      client.abort();
      Report(MessageOf(std::current_exception()));
    }
  }

  ViewerChannel& channel_;
  const ViewerChannel::Answer answer_;
  const ViewerChannel::Show show_;
  std::promise<bool> listening_;
  const std::size_t clientsAtOnce_ = ClientsAtOnce();
  std::deque<QPointer<QLocalSocket>> clients_;  // oldest first
};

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

ViewerChannel::~ViewerChannel() {
  server_.reset();
  Release();
}

ViewerChannel::Claim ViewerChannel::ClaimOrHandOver(quint32 context) {
  const QByteArray request = QByteArray::number(context) + '\n';
  const QDeadlineTimer deadline(kHandOverMs);
  while (true) {
    if (lock_.tryLock(0)) {
      held_ = true;
      return Claim::kServe;
    }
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

bool ViewerChannel::Serve(Answer answer, Show show) {
  server_ = std::make_unique<Server>(*this, std::move(answer), std::move(show));
  if (server_->Start()) return true;
  server_.reset();
  Release();
  return false;
}

void ViewerChannel::Release() {
  if (held_.exchange(false)) lock_.unlock();
}

}  // namespace tessolo::help
