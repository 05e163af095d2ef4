// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer program itself, built and installed, started with a command
// line as the window sends it. It must stay up; SIGTERM then closes it, and
// its exit code tells whether it showed the topic (0) or its message (1).
// One viewer shows a help file, however many ask at once, however slow its
// topic, however many descriptors its clients take: the next ones hand it
// their request and end, saying nothing, and one that is stopped costs them
// a few seconds at most.
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "runtime_folder.h"
#include "viewer_channel.h"

using tessolo::help::test::RuntimeFolder;

namespace {

// Starts a viewer from an empty folder: nothing there may matter.
std::unique_ptr<QProcess> StartViewer(const QString& viewer, const QStringList& arguments,
                                      const QTemporaryDir& elsewhere,
                                      const std::function<void()>& inChild = nullptr) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(viewer);
  process->setArguments(arguments);
  process->setWorkingDirectory(elsewhere.path());
  if (inChild) process->setChildProcessModifier(inChild);
  process->start();
  return process;
}

// A help file whose topic takes the viewer about a second of processor
// time to lay out, as a file at the reader's bounds does: combining marks
// in a table.
QByteArray SlowHelpFile() {
  const QString cluster = QStringLiteral("a") + QString(31, QChar(0x0301)) + u' ';
  return (QStringLiteral("<html>\n<head><title>Lente</title></head>\n<body>\n<section id=\"context-1\"><h1>T</h1>"
                         "<table><tr><td><p>") +
          cluster.repeated(6000) + QStringLiteral("</p></td></tr></table></section>\n</body>\n</html>\n"))
      .toUtf8();
}

const QString kBuilt = QStringLiteral(TESSOLO_BUILT_VIEWER);

// The built viewer's help file, beside it, as the viewer resolves it.
QString BuiltHelpFile() {
  return QFileInfo(QFileInfo(kBuilt).absolutePath() + QStringLiteral("/Tessolo.hlp")).canonicalFilePath();
}

// The channel's socket of that file, once a viewer listens there.
QString BuiltChannel() { return tessolo::help::ViewerChannel::Of(BuiltHelpFile())->SocketPath(); }

// The built viewer on its help file, once it listens on its channel.
std::unique_ptr<QProcess> StartServingViewer(const QTemporaryDir& elsewhere,
                                             const std::function<void()>& inChild = nullptr) {
  auto viewer = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere, inChild);
  // The caller checks that it listens.
  if (viewer->waitForStarted(10000)) {
    [[maybe_unused]] const bool up = QTest::qWaitFor([] { return QFileInfo::exists(BuiltChannel()); }, 10000);
  }
  return viewer;
}

}  // namespace

class HelpViewerRunTest : public QObject {
  Q_OBJECT

 private slots:
  void StaysUpAndShows_data() {
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString built = QStringLiteral(TESSOLO_BUILT_VIEWER);
    const QStringList asked = {"Tessolo.hlp", "1"};
    QTest::newRow("built, the topic") << built << asked << 0 << QString();
    if (!QStringLiteral(TESSOLO_INSTALLED_VIEWER).isEmpty()) {
      // Installed under umask 002: the group may write its folders.
      QTest::newRow("installed, the topic") << QStringLiteral(TESSOLO_INSTALLED_VIEWER) << asked << 0 << QString();
    }
    QTest::newRow("missing context")
        << built << QStringList{"Tessolo.hlp", "7"}
        << 1 << QStringLiteral("« Tessolo.hlp » ne contient pas de rubrique pour le contexte 7.");
    QTest::newRow("missing file") << built << QStringList{"Absent.hlp", "1"} << 1
                                  << QStringLiteral("« Absent.hlp » est introuvable dans les dossiers de données de Tessolo.");
    QTest::newRow("a name outside Windows-1252")
        << built << QStringList{QStringLiteral("ő計算.hlp"), "1"} << 1
        << QStringLiteral("« ő計算.hlp » est introuvable dans les dossiers de données de Tessolo.");
    // The terminal reading standard error is told the sequence, not sent it.
    QTest::newRow("an escape sequence in the name")
        << built << QStringList{QStringLiteral("\x1b]2;titre\a\x1b[2J.hlp"), "1"} << 1
        << QStringLiteral("« ^[]2;titre^G^[[2J.hlp » est introuvable");
    QTest::newRow("a path") << built << QStringList{"/etc/hostname", "1"} << 1
                            << QStringLiteral("« /etc/hostname » n'est pas un nom de fichier");
  }
  void StaysUpAndShows() {
    QFETCH(QString, viewer);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (viewer != kBuilt) QVERIFY(QFileInfo(QFileInfo(viewer).absolutePath()).permissions() & QFile::WriteGroup);

    RuntimeFolder runtime;
    // Started from an empty folder: nothing there may matter.
    QTemporaryDir elsewhere;
    QProcess process;
    process.setProgram(viewer);
    process.setArguments(arguments);
    process.setWorkingDirectory(elsewhere.path());
    process.start();
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    // Up once it listens on its channel or has said why it shows a message,
    // however slowly a loaded machine started it; its window follows.
    QByteArray said;
    const QDir::Filters anything = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    [[maybe_unused]] const bool up = QTest::qWaitFor(
        [&] {
          said += process.readAllStandardError();
          return !said.isEmpty() || !QDir(runtime.Path()).isEmpty(anything) || process.state() != QProcess::Running;
        },
        30000);
    QVERIFY2(!process.waitForFinished(1500), "the viewer ended by itself");
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    const QString errors = QString::fromLocal8Bit(said + process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    if (message.isEmpty()) {
      QVERIFY2(!errors.contains(QStringLiteral("tessolo-help:")), qPrintable(errors));
    } else {
      QVERIFY2(errors.contains(QStringLiteral("tessolo-help: ")) && errors.contains(message), qPrintable(errors));
      QVERIFY2(!errors.contains(QChar(0x1b)) && !errors.contains(u'\a'), qPrintable(errors));
    }
  }

  // Without a display: a command line refused, and --help, are answered
  // on the standard streams at once; a request gets the viewer's French
  // message and exit code 1, and none of Qt's own text reaches the user.
  void WithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // how it begins; empty: nothing
    QTest::addColumn<QString>("errors");
    const QString refused = QStringLiteral("tessolo-help : %1\nSaisissez « tessolo-help --help » pour plus d'informations.\n");
    QTest::newRow("the form of old") << QStringList{"0", "Tessolo.hlp", "1", "1"} << 2 << QString()
                                     << refused.arg(QStringLiteral("argument inattendu « 1 »"));
    QTest::newRow("a Qt option") << QStringList{"Tessolo.hlp", "1", "-platform", "x"} << 2 << QString()
                                 << refused.arg(QStringLiteral("option non reconnue « -platform »"));
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("Utilisation : tessolo-help FICHIER CONTEXTE\n")
                            << QString();
    QTest::newRow("a request") << QStringList{"Tessolo.hlp", "1"} << 1 << QString()
                               << QStringLiteral("tessolo-help: L'aide ne peut pas s'afficher : aucun écran n'est disponible.\n");
  }
  void WithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(elsewhere.path());
    process.start(kBuilt, arguments);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QTEST(process.exitCode(), "exitCode");
    const QString written = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(output.isEmpty() ? written.isEmpty() : written.startsWith(output), qPrintable(written));
    QTEST(QString::fromUtf8(process.readAllStandardError()), "errors");
  }

  // Three requests for one help file leave one viewer, which takes the
  // others' requests.
  void OneViewerPerHelpFile() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto first = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));

    const auto second = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    const auto third = StartViewer(kBuilt, {"Tessolo.hlp", "7"}, elsewhere);
    QVERIFY(second->waitForFinished(20000));
    QVERIFY(third->waitForFinished(20000));
    // Handed over: the topic shown there, or there the message about the
    // missing context; nothing said by the viewers that handed over, Qt's
    // warnings included.
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(third->exitCode(), 1);
    QCOMPARE(second->readAllStandardError(), QByteArray());
    QCOMPARE(third->readAllStandardError(), QByteArray());
    QCOMPARE(first->state(), QProcess::Running);

    first->terminate();
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    // Gone, and its socket with it.
    QVERIFY(!QFileInfo::exists(BuiltChannel()));
  }

  // "Aide" pressed 50 times in a row on a file whose topic is slow to lay
  // out: one viewer stays, with its window; the 49 others hand their
  // request over and end.
  void BurstOnASlowFile() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere, data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("tessolo")));
    QFile slow(data.filePath(QStringLiteral("tessolo/Lente.hlp")));
    QVERIFY(slow.open(QIODevice::WriteOnly) && slow.write(SlowHelpFile()) > 0);
    slow.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    std::vector<std::unique_ptr<QProcess>> viewers;
    for (int i = 0; i < 50; ++i) viewers.push_back(StartViewer(kBuilt, {"Lente.hlp", "1"}, elsewhere));
    qunsetenv("XDG_DATA_HOME");
    const auto ended = [&] {
      return std::count_if(viewers.begin(), viewers.end(),
                           [](const auto& viewer) { return viewer->state() == QProcess::NotRunning; });
    };
    QTRY_COMPARE_WITH_TIMEOUT(ended(), 49, 120000);
    for (const auto& viewer : viewers) {
      if (viewer->state() != QProcess::NotRunning) continue;
      QCOMPARE(viewer->exitStatus(), QProcess::NormalExit);
      QCOMPARE(viewer->exitCode(), 0);
      QCOMPARE(viewer->readAllStandardError(), QByteArray());
    }
    for (const auto& viewer : viewers) {
      if (viewer->state() == QProcess::NotRunning) continue;
      viewer->terminate();
      QVERIFY(viewer->waitForFinished(10000));
    }
  }

  // A viewer with few descriptors, and more clients than it has them for,
  // each holding its connection (Qt's server closes itself when it has
  // none left for the next): the next request is handed over all the same.
  void DescriptorsExhausted() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto holder = StartServingViewer(elsewhere, [] {
      const rlimit few = {40, 40};
      ::setrlimit(RLIMIT_NOFILE, &few);
    });
    QVERIFY(QFileInfo::exists(BuiltChannel()));
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < 100; ++i) {
      auto& client = clients.emplace_back(std::make_unique<QLocalSocket>());
      client->connectToServer(BuiltChannel());
      client->waitForConnected(500);
    }
    const auto next = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    QVERIFY(next->waitForFinished(20000));
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(holder->state(), QProcess::Running);
    holder->terminate();
    QVERIFY(holder->waitForFinished(10000));
  }

  // A stopped viewer holds its channel but answers nothing: the next one
  // gives up on it and shows the topic itself.
  void StoppedViewer() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto stopped = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));
    QCOMPARE(::kill(static_cast<pid_t>(stopped->processId()), SIGSTOP), 0);
    const auto next = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    QVERIFY(!next->waitForFinished(tessolo::help::ViewerChannel::kHandOverMs + 2000));
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
    QCOMPARE(next->exitStatus(), QProcess::NormalExit);
    QCOMPARE(next->exitCode(), 0);
    ::kill(static_cast<pid_t>(stopped->processId()), SIGCONT);
    stopped->terminate();
    QVERIFY(stopped->waitForFinished(10000));
  }

  // SIGTERM ends a viewer at any moment, before its message loop runs
  // too: here while it hands its request to a viewer that does not answer
  // (the test holds that viewer's channel and never takes a request).
  void QuitSignalWhileBusy() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto silent = tessolo::help::ViewerChannel::Of(BuiltHelpFile());
    QCOMPARE(silent->ClaimOrHandOver(1), tessolo::help::ViewerChannel::Claim::kServe);
    const auto viewer = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    QVERIFY(viewer->waitForStarted(10000));
    QTest::qWait(500);
    viewer->terminate();
    // Ended by the signal itself, long before it would give up on the
    // other viewer and show its own window.
    QVERIFY(viewer->waitForFinished(2000));
    QCOMPARE(viewer->exitStatus(), QProcess::CrashExit);
  }
};

QTEST_MAIN(HelpViewerRunTest)
#include "help_viewer_run_test.moc"
