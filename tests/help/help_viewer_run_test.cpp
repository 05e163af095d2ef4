// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer program itself, built and installed, started with a command
// line as the window sends it. It must stay up; SIGTERM then closes it, and
// its exit code tells whether it showed the topic (0) or its message (1).
// One viewer shows a help file: the next ones hand it their request, and
// one that is stopped costs them a few seconds at most.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <signal.h>

#include "runtime_folder.h"
#include "viewer_channel.h"

using tessolo::help::test::RuntimeFolder;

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
QString BuiltChannel() { return tessolo::help::ViewerChannel::Of(BuiltHelpFile())->SocketPath(); }

// The built viewer on its help file, once it listens on its channel.
std::unique_ptr<QProcess> StartServingViewer(const QTemporaryDir& elsewhere) {
  auto viewer = StartViewer(kBuilt, {"0", "Tessolo.hlp", "1", "1"}, elsewhere);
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
    const QStringList asked = {"4242", "Tessolo.hlp", "1", "1"};
    QTest::newRow("built, the topic") << built << asked << 0 << QString();
    if (!QStringLiteral(TESSOLO_INSTALLED_VIEWER).isEmpty()) {
      // Installed under umask 002: the group may write its folders.
      QTest::newRow("installed, the topic") << QStringLiteral(TESSOLO_INSTALLED_VIEWER) << asked << 0 << QString();
    }
    QTest::newRow("missing context")
        << built << QStringList{"0", "Tessolo.hlp", "1", "7"}
        << 1 << QStringLiteral("« Tessolo.hlp » ne contient pas de rubrique pour le contexte 7.");
    QTest::newRow("missing file") << built << QStringList{"0", "Absent.hlp", "1", "1"} << 1
                                  << QStringLiteral("« Absent.hlp » est introuvable dans les dossiers de données de Tessolo.");
    QTest::newRow("bad arguments") << built << QStringList{"0", "Tessolo.hlp", "1"} << 1
                                   << QStringLiteral("Arguments incorrects.");
    // Qt sees none of the arguments: its options are the viewer's wrong
    // arguments, and no file they name is read.
    QTest::newRow("a Qt option") << built << QStringList{"0", "-stylesheet", "/etc/hostname", "1"} << 1
                                 << QStringLiteral("Arguments incorrects.");
    QTest::newRow("a Qt option after the four") << built << QStringList{"0", "Tessolo.hlp", "1", "1", "-platform", "x"}
                                                << 1 << QStringLiteral("Arguments incorrects.");
    QTest::newRow("a path") << built << QStringList{"0", "/etc/hostname", "1", "1"} << 1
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
    QVERIFY2(!process.waitForFinished(1500), "the viewer ended by itself");
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    if (message.isEmpty()) {
      QVERIFY2(!errors.contains(QStringLiteral("tessolo-help:")), qPrintable(errors));
    } else {
      QVERIFY2(errors.contains(QStringLiteral("tessolo-help: ")) && errors.contains(message), qPrintable(errors));
    }
  }

  // Without a display the viewer says so in French and ends with 1; none
  // of Qt's own text reaches the user.
  void NoDisplay() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(elsewhere.path());
    process.start(kBuilt, {"0", "Tessolo.hlp", "1", "1"});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             QStringLiteral("tessolo-help: L'aide ne peut pas s'afficher : aucun écran n'est disponible.\n"));
  }

  // Three requests for one help file leave one viewer, which takes the
  // others' requests.
  void OneViewerPerHelpFile() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto first = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));

    const auto second = StartViewer(kBuilt, {"0", "Tessolo.hlp", "1", "1"}, elsewhere);
    const auto third = StartViewer(kBuilt, {"4242", "Tessolo.hlp", "1", "7"}, elsewhere);
    QVERIFY(second->waitForFinished(20000));
    QVERIFY(third->waitForFinished(20000));
    // Handed over: the topic shown there, or there the message about the
    // missing context.
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(third->exitCode(), 1);
    QCOMPARE(first->state(), QProcess::Running);

    first->terminate();
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    // Gone, and its socket with it.
    QVERIFY(!QFileInfo::exists(BuiltChannel()));
  }

  // A stopped viewer holds its channel but answers nothing: the next one
  // gives up on it and shows the topic itself.
  void StoppedViewer() {
    RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    const auto stopped = StartServingViewer(elsewhere);
    QVERIFY(QFileInfo::exists(BuiltChannel()));
    QCOMPARE(::kill(static_cast<pid_t>(stopped->processId()), SIGSTOP), 0);
    const auto next = StartViewer(kBuilt, {"0", "Tessolo.hlp", "1", "1"}, elsewhere);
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
    const auto viewer = StartViewer(kBuilt, {"0", "Tessolo.hlp", "1", "1"}, elsewhere);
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
