// The viewer program itself, built and installed, started with a command
// line as the window sends it. It must stay up; SIGTERM then closes it, and
// its exit code tells whether it showed the topic (0) or its message (1).
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
      QTest::newRow("installed, the topic") << QStringLiteral(TESSOLO_INSTALLED_VIEWER) << asked << 0 << QString();
    }
    QTest::newRow("missing context")
        << built << QStringList{"0", "Tessolo.hlp", "1", "7"}
        << 1 << QStringLiteral("« Tessolo.hlp » ne contient pas de rubrique pour le contexte 7.");
    QTest::newRow("missing file") << built << QStringList{"0", "Absent.hlp", "1", "1"} << 1
                                  << QStringLiteral("« Absent.hlp » est introuvable.");
    QTest::newRow("bad arguments") << built << QStringList{"0", "Tessolo.hlp", "1"} << 1
                                   << QStringLiteral("Arguments incorrects.");
  }
  void StaysUpAndShows() {
    QFETCH(QString, viewer);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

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
};

QTEST_MAIN(HelpViewerRunTest)
#include "help_viewer_run_test.moc"
