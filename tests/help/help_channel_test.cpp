// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The channel between viewers of one help file: the first claims it, the
// others hand their context over and get the answer; what a client sends
// that is no request, or nothing at all, holds the viewer up in no way.
#include <QLocalSocket>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "runtime_folder.h"
#include "viewer_channel.h"

using namespace tessolo::help;
using Claim = ViewerChannel::Claim;

using tessolo::help::test::RuntimeFolder;

namespace {

const QString kFile = QStringLiteral("/usr/share/tessolo/Tessolo.hlp");

// Hands a context over from another thread, as another viewer does, while
// this thread's message loop serves the channel.
Claim HandOver(const QString& file, quint32 context) {
  std::atomic<bool> done = false;
  Claim claim = Claim::kServe;
  std::thread other([&] {
    claim = ViewerChannel::Of(file)->ClaimOrHandOver(context);
    done = true;
  });
  [[maybe_unused]] const bool finished = QTest::qWaitFor([&] { return done.load(); }, 20000);
  other.join();
  return claim;
}

// The channel's holder, serving: the contexts asked for, context 1 the
// only topic.
struct Holder {
  std::unique_ptr<ViewerChannel> channel = ViewerChannel::Of(kFile);
  std::vector<quint32> asked;

  bool Serve() {
    return channel->ClaimOrHandOver(1) == Claim::kServe && channel->Listen([this](quint32 context) {
             asked.push_back(context);
             return context == 1;
           });
  }
};

}  // namespace

class HelpChannelTest : public QObject {
  Q_OBJECT

 private slots:
  void NoRuntimeFolderNoChannel() {
    RuntimeFolder runtime;  // puts the variable back as it was
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(!ViewerChannel::Of(kFile));
    qputenv("XDG_RUNTIME_DIR", "relative");
    QVERIFY(!ViewerChannel::Of(kFile));
  }

  // The socket and its lock are in the runtime folder, the socket for the
  // user alone.
  void ChannelOfAFile() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    const QFileInfo socket(holder.channel->SocketPath());
    QCOMPARE(socket.absolutePath(), QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
    QVERIFY(socket.fileName().startsWith(QStringLiteral("tessolo-help-")));
    QVERIFY(QFileInfo::exists(socket.filePath() + QStringLiteral(".lock")));
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(ViewerChannel::Of(QStringLiteral("/other/Tessolo.hlp"))->SocketPath() != socket.filePath());
  }

  // The holder shows each context handed over; the answer tells whether
  // it showed the topic or its message.
  void HandedOver() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    QCOMPARE(HandOver(kFile, 1), Claim::kShownThere);
    QCOMPARE(HandOver(kFile, 7), Claim::kMessageThere);
    QCOMPARE(holder.asked, (std::vector<quint32>{1, 7}));
    // Another file has a channel of its own.
    QCOMPARE(ViewerChannel::Of(QStringLiteral("/other/Tessolo.hlp"))->ClaimOrHandOver(1), Claim::kServe);
  }

  // Once the holder ends, the next viewer holds the channel.
  void ClaimedAgainOnceTheHolderEnds() {
    RuntimeFolder runtime;
    auto holder = std::make_unique<Holder>();
    QVERIFY(holder->Serve());
    holder.reset();
    Holder next;
    QVERIFY(next.Serve());
    QCOMPARE(HandOver(kFile, 1), Claim::kShownThere);
  }

  // Clients that say nothing, or half a request, or no request at all:
  // the holder goes on answering the others, and drops them all.
  void ClientsHoldNothingUp() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const QByteArray& sent : {QByteArray(), QByteArray("1"), QByteArray("x\n"), QByteArray("01\n"),
                                   QByteArray("4294967296\n"), QByteArray(100000, '1')}) {
      auto& client = clients.emplace_back(std::make_unique<QLocalSocket>());
      client->connectToServer(holder.channel->SocketPath());
      QVERIFY(client->waitForConnected(5000));
      if (!sent.isEmpty()) {
        client->write(sent);
        QVERIFY(client->waitForBytesWritten(5000));
      }
    }
    QCOMPARE(HandOver(kFile, 1), Claim::kShownThere);
    QCOMPARE(holder.asked, (std::vector<quint32>{1}));
    for (const auto& client : clients) {
      QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, 10000);
      QCOMPARE(client->readAll(), QByteArray());
    }
  }

  // A holder that never answers (stopped, or still starting for ever):
  // the next viewer gives up after a while and shows the topic alone.
  void HolderThatNeverAnswers() {
    RuntimeFolder runtime;
    const auto silent = ViewerChannel::Of(kFile);
    QCOMPARE(silent->ClaimOrHandOver(1), Claim::kServe);
    QCOMPARE(ViewerChannel::Of(kFile)->ClaimOrHandOver(1), Claim::kAlone);
  }
};

QTEST_MAIN(HelpChannelTest)
#include "help_channel_test.moc"
