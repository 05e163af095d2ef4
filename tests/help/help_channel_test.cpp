// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The channel between viewers of one help file: the first claims it, the
// others hand their context over and get the answer; what a client sends
// that is no request, or nothing at all, a window busy with its layout, or
// a socket that cannot be or stops being listened on, leaves no viewer
// without an answer or without a holder.
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "runtime_folder.h"
#include "viewer_channel.h"

using namespace tessolo::help;
using Claim = ViewerChannel::Claim;

using tessolo::help::test::RuntimeFolder;

namespace {

const QString kFile = QStringLiteral("/usr/share/tessolo/Tessolo.hlp");

// Hands a context over from another thread, as another viewer does. With
// busy, this thread's message loop does not run meanwhile, as that of a
// window laying a long topic out; else it runs.
Claim HandOver(const QString& file, quint32 context, bool busy = false) {
  Claim claim = Claim::kServe;
  const std::unique_ptr<QThread> other(
      QThread::create([&] { claim = ViewerChannel::Of(file)->ClaimOrHandOver(context); }));
  other->start();
  if (!busy) [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return other->isFinished(); }, 20000);
  other->wait();
  return claim;
}

// The channel's holder, serving: the contexts shown, context 1 the only
// topic.
struct Holder {
  std::unique_ptr<ViewerChannel> channel = ViewerChannel::Of(kFile);
  std::vector<quint32> shown;

  bool Serve() {
    return channel->ClaimOrHandOver(1) == Claim::kServe &&
           channel->Serve([](quint32 context) { return context == 1; },
                          [this](quint32 context) { shown.push_back(context); });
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
    QCOMPARE(socket.absolutePath(), runtime.Path());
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
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1, 7}));
    // Another file has a channel of its own.
    QCOMPARE(ViewerChannel::Of(QStringLiteral("/other/Tessolo.hlp"))->ClaimOrHandOver(1), Claim::kServe);
  }

  // While the holder's window is busy (its message loop held up far
  // longer than a viewer waits), requests are answered all the same, and
  // shown once the window is free again.
  void AnsweredWhileTheWindowIsBusy() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    for (int i = 0; i < 3; ++i) QCOMPARE(HandOver(kFile, 1, true), Claim::kShownThere);
    QVERIFY(holder.shown.empty());
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1, 1, 1}));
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

  // A runtime folder whose path leaves no room for the socket's name: the
  // viewer that cannot listen lets the channel go, and the next one finds
  // no holder to wait for.
  void ListenRefused() {
    RuntimeFolder runtime(QString(100, u'r'));
    Holder holder;
    QVERIFY(!holder.Serve());
    QVERIFY(!QFileInfo::exists(holder.channel->SocketPath()));
    const auto next = ViewerChannel::Of(kFile);
    QCOMPARE(next->ClaimOrHandOver(1), Claim::kServe);
  }

  // The socket's file gone, as it goes when Qt's server closes itself for
  // want of descriptors: the holder listens again and answers.
  void SocketLostListenedAgain() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    QVERIFY(QFile::remove(holder.channel->SocketPath()));
    QCOMPARE(HandOver(kFile, 1), Claim::kShownThere);
    QVERIFY(QFileInfo::exists(holder.channel->SocketPath()));
  }

  // Clients that say nothing, or half a request, or no request at all:
  // the holder goes on answering the others, and drops them all; so it
  // does beyond the clients it holds at once.
  void ClientsHoldNothingUp() {
    RuntimeFolder runtime;
    Holder holder;
    QVERIFY(holder.Serve());
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    std::vector<QByteArray> sent = {QByteArray(), QByteArray("1"), QByteArray("x\n"), QByteArray("01\n"),
                                    QByteArray("4294967296\n"), QByteArray(100000, '1')};
    sent.resize(sent.size() + ViewerChannel::kMaxClients);
    for (const QByteArray& bytes : sent) {
      auto& client = clients.emplace_back(std::make_unique<QLocalSocket>());
      client->connectToServer(holder.channel->SocketPath());
      QVERIFY(client->waitForConnected(5000));
      if (!bytes.isEmpty()) {
        client->write(bytes);
        QVERIFY(client->waitForBytesWritten(5000));
      }
    }
    QCOMPARE(HandOver(kFile, 1), Claim::kShownThere);
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1}));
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
