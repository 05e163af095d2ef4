// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The channel between viewers of one help file: the first claims it, the
// others hand their context over and get the answer; of the requests that
// come while the holder is busy, the latest alone is shown; what a client
// sends that is no request, or nothing at all, leaves no viewer without an
// answer or without a holder.
#include <QLocalSocket>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "runtime_folder.h"
#include "viewer_channel.h"

using namespace tessolo::help;
using TClaim = TViewerChannel::TClaim;

using tessolo::help::test::TRuntimeFolder;

namespace {

const QString kFile = QStringLiteral("/usr/share/tessolo/Tessolo.hlp");

// Hands a context over from another thread, as another viewer does, while
// this thread's event loop runs.
TClaim HandOver(const QString& file, quint32 context) {
  TClaim claim = TClaim::kServe;
  const std::unique_ptr<QThread> other(
      QThread::create([&] { claim = TViewerChannel::Of(file)->ClaimOrHandOver(context); }));
  other->start();
  [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return other->isFinished(); }, 20000);
  other->wait();
  return claim;
}

// The channel's holder, serving: the contexts shown, context 1 the only
// topic.
struct THolder {
  std::unique_ptr<TViewerChannel> channel = TViewerChannel::Of(kFile);
  std::vector<quint32> shown;

  bool Serve() {
    QObject::connect(channel.get(), &TViewerChannel::Requested, channel.get(),
                     [this](quint32 context) { shown.push_back(context); });
    return channel->ClaimOrHandOver(1) == TClaim::kServe && channel->Serve([](quint32 context) { return context == 1; });
  }
};

// A client that has sent its bytes, whether or not the holder's loop runs.
std::unique_ptr<QLocalSocket> Send(const QString& socket, const QByteArray& bytes) {
  auto client = std::make_unique<QLocalSocket>();
  client->connectToServer(socket);
  if (client->waitForConnected(5000) && !bytes.isEmpty()) {
    client->write(bytes);
    client->waitForBytesWritten(5000);
  }
  return client;
}

}  // namespace

class HelpChannelTest : public QObject {
  Q_OBJECT

 private slots:
  // The socket and its lock are in the runtime folder, the socket for the
  // user alone; another file has a channel of its own.
  void ChannelOfAFile() {
    TRuntimeFolder runtime;
    THolder holder;
    QVERIFY(holder.Serve());
    const QFileInfo socket(holder.channel->SocketPath());
    QCOMPARE(socket.absolutePath(), runtime.Path());
    QVERIFY(socket.fileName().startsWith(QStringLiteral("tessolo-help-")));
    QVERIFY(QFileInfo::exists(socket.filePath() + QStringLiteral(".lock")));
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(TViewerChannel::Of(QStringLiteral("/other/Tessolo.hlp"))->SocketPath() != socket.filePath());
    // Gone with the holder.
    holder.channel.reset();
    QCOMPARE(QDir(runtime.Path()).entryList({QStringLiteral("tessolo-help-*")}, QDir::AllEntries | QDir::System),
             QStringList());
  }

  // A runtime folder that others may enter is not the user's own: the
  // channel is in the private folder that Qt makes instead.
  void RuntimeFolderNotPrivate() {
    TRuntimeFolder runtime({}, 0755);
    const auto channel = TViewerChannel::Of(kFile);
    QVERIFY(channel);
    QVERIFY(QFileInfo(channel->SocketPath()).absolutePath() != runtime.Path());
    QVERIFY2(channel->SocketPath().startsWith(runtime.Temporary() + u'/'), qPrintable(channel->SocketPath()));
  }

  // The holder shows each context handed over; the answer tells whether
  // it showed the topic or its message.
  void HandedOver() {
    TRuntimeFolder runtime;
    THolder holder;
    QVERIFY(holder.Serve());
    QCOMPARE(HandOver(kFile, 1), TClaim::kShownThere);
    QCOMPARE(HandOver(kFile, 7), TClaim::kMessageThere);
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1, 7}));
    QCOMPARE(TViewerChannel::Of(QStringLiteral("/other/Tessolo.hlp"))->ClaimOrHandOver(1), TClaim::kServe);
  }

  // Thirty requests for alternating topics come while the holder's loop is
  // held up, as by a topic being laid out: each is answered, and the
  // latest alone is shown.
  void LatestRequestWins() {
    TRuntimeFolder runtime;
    THolder holder;
    QVERIFY(holder.Serve());
    // Contexts 2, 1, 2... 1: context 1 is the topic, 2 has none.
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (quint32 i = 1; i <= 30; ++i) {
      clients.push_back(Send(holder.channel->SocketPath(), QByteArray::number(i % 2 + 1) + '\n'));
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
      QTRY_COMPARE(clients[i]->state(), QLocalSocket::UnconnectedState);
      QCOMPARE(clients[i]->readAll(), QByteArray(i % 2 == 0 ? "0" : "1"));
    }
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1}));
  }

  // Once the holder ends, the next viewer holds the channel.
  void ClaimedAgainOnceTheHolderEnds() {
    TRuntimeFolder runtime;
    auto holder = std::make_unique<THolder>();
    QVERIFY(holder->Serve());
    holder.reset();
    THolder next;
    QVERIFY(next.Serve());
    QCOMPARE(HandOver(kFile, 1), TClaim::kShownThere);
  }

  // A runtime folder whose path leaves no room for the socket's name: the
  // viewer that cannot listen lets the channel go, and the next one finds
  // no holder to wait for.
  void ListenRefused() {
    TRuntimeFolder runtime(QString(100, u'r'));
    THolder holder;
    QVERIFY(!holder.Serve());
    QVERIFY(!QFileInfo::exists(holder.channel->SocketPath()));
    QCOMPARE(TViewerChannel::Of(kFile)->ClaimOrHandOver(1), TClaim::kServe);
  }

  // Clients that send half a request, or no request at all, are dropped
  // unanswered; one that says nothing holds no one up.
  void ClientsHoldNothingUp() {
    TRuntimeFolder runtime;
    THolder holder;
    QVERIFY(holder.Serve());
    const auto silent = Send(holder.channel->SocketPath(), {});
    std::vector<std::unique_ptr<QLocalSocket>> refused;
    for (const QByteArray& bytes : {QByteArray("x\n"), QByteArray("01\n"), QByteArray("4294967296\n"),
                                    QByteArray(100000, '1'), QByteArray("1 \n")}) {
      refused.push_back(Send(holder.channel->SocketPath(), bytes));
    }
    QCOMPARE(HandOver(kFile, 1), TClaim::kShownThere);
    QTRY_COMPARE(holder.shown, (std::vector<quint32>{1}));
    for (const auto& client : refused) {
      QTRY_COMPARE(client->state(), QLocalSocket::UnconnectedState);
      QCOMPARE(client->readAll(), QByteArray());
    }
    QCOMPARE(silent->state(), QLocalSocket::ConnectedState);
  }

  // A holder that never answers (stopped, or still starting for ever):
  // the next viewer gives up after a while and shows the topic alone.
  void HolderThatNeverAnswers() {
    TRuntimeFolder runtime;
    const auto silent = TViewerChannel::Of(kFile);
    QCOMPARE(silent->ClaimOrHandOver(1), TClaim::kServe);
    QCOMPARE(TViewerChannel::Of(kFile)->ClaimOrHandOver(1), TClaim::kUnanswered);
  }
};

QTEST_MAIN(HelpChannelTest)
#include "help_channel_test.moc"
