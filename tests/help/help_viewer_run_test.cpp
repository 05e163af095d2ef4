// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer program itself, built and installed, started with a command
// line as the window sends it. It stays up; SIGTERM then closes it, and its
// exit code tells whether it showed the topic (0) or its message (1). One
// viewer shows a help file, however many ask at once: the next ones hand it
// their request and end, saying nothing, and one that is stopped costs them
// a few seconds at most.
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include <signal.h>

#include "runtime_folder.h"
#include "viewer_channel.h"

using tessolo::help::test::TRuntimeFolder;

namespace {

// Starts a viewer from an empty folder: nothing there may matter.
std::unique_ptr<QProcess> StartViewer(const QString& viewer, const QStringList& arguments,
                                      const QTemporaryDir& elsewhere) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(viewer);
  process->setArguments(arguments);
  process->setWorkingDirectory(elsewhere.path());
  process->start();
  return process;
}

const QString kBuilt = QStringLiteral(TESSOLO_BUILT_VIEWER);

// The built viewer's help file, beside it, as the viewer resolves it.
QString BuiltHelpFile() {
  return QFileInfo(QFileInfo(kBuilt).absolutePath() + QStringLiteral("/Tessolo.hlp")).canonicalFilePath();
}

// The channel's socket of that file, once a viewer listens there.
QString BuiltChannel() { return tessolo::help::TViewerChannel::Of(BuiltHelpFile())->SocketPath(); }

// The built viewer on its help file, once it listens on its channel.
std::unique_ptr<QProcess> StartServingViewer(const QTemporaryDir& elsewhere) {
  auto viewer = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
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
        << built << QStringList{"Tessolo.hlp", "99"}
        << 1 << QStringLiteral("« Tessolo.hlp » ne contient pas de rubrique pour le contexte 99.");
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

    TRuntimeFolder runtime;
    // Started from an empty folder: nothing there may matter.
    QTemporaryDir elsewhere;
    QProcess process;
    process.setProgram(viewer);
    process.setArguments(arguments);
    process.setWorkingDirectory(elsewhere.path());
    process.start();
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    // Up once it listens on its channel or has said why it shows a message,
    // however slowly a loaded machine started it: its window follows.
    QByteArray said;
    const auto listens = [&] {
      return !QDir(runtime.Path()).entryList({QStringLiteral("tessolo-help-*[^k]")}, QDir::System).isEmpty();
    };
    [[maybe_unused]] const bool up = QTest::qWaitFor(
        [&] {
          said += process.readAllStandardError();
          return !said.isEmpty() || listens() || process.state() != QProcess::Running;
        },
        60000);
    QCOMPARE(process.state(), QProcess::Running);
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
    TRuntimeFolder runtime;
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
    TRuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto first = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));

    const auto second = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    const auto third = StartViewer(kBuilt, {"Tessolo.hlp", "99"}, elsewhere);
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

    // Two quit signals in a row, the second while it shuts down: it ends
    // once, with its code, and its socket and lock go with it.
    QCOMPARE(::kill(static_cast<pid_t>(first->processId()), SIGTERM), 0);
    QCOMPARE(::kill(static_cast<pid_t>(first->processId()), SIGTERM), 0);
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(BuiltChannel()));
    QVERIFY(!QFileInfo::exists(BuiltChannel() + QStringLiteral(".lock")));
  }

  // "Aide" pressed 50 times in a row: one viewer stays, with its window;
  // the 49 others hand their request over and end.
  void Burst() {
    TRuntimeFolder runtime;
    QTemporaryDir elsewhere;
    std::vector<std::unique_ptr<QProcess>> viewers;
    for (int i = 0; i < 50; ++i) viewers.push_back(StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere));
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
      QCOMPARE(viewer->exitCode(), 0);
    }
  }

  // A stopped viewer holds its channel but answers nothing: the next one
  // gives up on it, says so, and shows the topic itself.
  void StoppedViewer() {
    TRuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto stopped = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));
    QCOMPARE(::kill(static_cast<pid_t>(stopped->processId()), SIGSTOP), 0);
    const auto next = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += next->readAllStandardError()).contains("ne répond pas"), 60000);
    QCOMPARE(next->state(), QProcess::Running);
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
    QCOMPARE(next->exitStatus(), QProcess::NormalExit);
    QCOMPARE(next->exitCode(), 0);
    ::kill(static_cast<pid_t>(stopped->processId()), SIGCONT);
    stopped->terminate();
    QVERIFY(stopped->waitForFinished(10000));
  }

  // SIGTERM ends a viewer at any moment, before its message loop runs
  // too: here while it waits for the answer of a holder that takes its
  // request and never answers (the test's own server).
  void QuitSignalWhileHandingOver() {
    TRuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto holder = tessolo::help::TViewerChannel::Of(BuiltHelpFile());
    QCOMPARE(holder->ClaimOrHandOver(1), tessolo::help::TViewerChannel::TClaim::kServe);
    QLocalServer silent;
    QVERIFY(silent.listen(holder->SocketPath()));
    const auto viewer = StartViewer(kBuilt, {"Tessolo.hlp", "1"}, elsewhere);
    QVERIFY(silent.waitForNewConnection(30000));
    std::unique_ptr<QLocalSocket> request(silent.nextPendingConnection());
    QTRY_VERIFY(request->canReadLine());
    viewer->terminate();
    // Ended by the signal itself: had it waited on, it would have shown its
    // own window and ended by its handler.
    QVERIFY(viewer->waitForFinished(10000));
    QCOMPARE(viewer->exitStatus(), QProcess::CrashExit);
  }
};

QTEST_MAIN(HelpViewerRunTest)
#include "help_viewer_run_test.moc"
