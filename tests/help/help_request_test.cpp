// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's command line, where it looks for the help file, and the page
// that answers a request.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

#include "help_request.h"
#include "test_files.h"

using namespace tessolo::help;
using tessolo::help::test::FailureOf;
using tessolo::help::test::HelpDocument;
using tessolo::help::test::Topic;
using tessolo::help::test::WriteFile;

namespace {

QByteArray OneTopic(const QString& title) {
  return HelpDocument(Topic(1, title, QStringLiteral("<p>texte</p>")));
}

const QString kName = QStringLiteral("Tessolo.hlp");

}  // namespace

class HelpRequestTest : public QObject {
  Q_OBJECT

 private:
  QString startDir_;

 private slots:
  void init() { startDir_ = QDir::currentPath(); }
  void cleanup() { QDir::setCurrent(startDir_); }

  void Arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint64>("owner");
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("command");
    QTest::addColumn<quint32>("context");
    const auto refused = [](const char* name, QStringList arguments) {
      QTest::newRow(name) << arguments << false << quint64(0) << QString() << 0u << 0u;
    };
    QTest::newRow("as the window sends them")
        << QStringList{"0", "Tessolo.hlp", "1", "1"} << true << quint64(0) << kName << 1u << 1u;
    QTest::newRow("largest numbers")
        << QStringList{"18446744073709551615", "/a/b.hlp", "7", "4294967295"} << true
        << quint64(18446744073709551615ULL) << QStringLiteral("/a/b.hlp") << 7u << 4294967295u;
    QTest::newRow("leading zeros") << QStringList{"007", "f", "01", "0002"} << true << quint64(7)
                                   << QStringLiteral("f") << 1u << 2u;
    refused("none", {});
    refused("three", {"0", "Tessolo.hlp", "1"});
    refused("five", {"0", "Tessolo.hlp", "1", "1", "1"});
    refused("empty file", {"0", "", "1", "1"});
    refused("negative owner", {"-1", "Tessolo.hlp", "1", "1"});
    refused("owner with plus", {"+1", "Tessolo.hlp", "1", "1"});
    refused("owner in hex", {"0x10", "Tessolo.hlp", "1", "1"});
    refused("owner with blank", {" 1", "Tessolo.hlp", "1", "1"});
    refused("owner beyond 64 bits", {"18446744073709551616", "Tessolo.hlp", "1", "1"});
    refused("command not a number", {"0", "Tessolo.hlp", "aide", "1"});
    refused("empty command", {"0", "Tessolo.hlp", "", "1"});
    refused("negative context", {"0", "Tessolo.hlp", "1", "-1"});
    refused("fraction context", {"0", "Tessolo.hlp", "1", "1.0"});
    refused("context beyond 32 bits", {"0", "Tessolo.hlp", "1", "4294967296"});
    refused("context in other digits", {"0", "Tessolo.hlp", "1", QStringLiteral("\u0661")});
  }
  void Arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    if (!accepted) {
      QCOMPARE(FailureOf([&] { ParseArguments(arguments); }), message::BadArguments());
      return;
    }
    const HelpRequest request = ParseArguments(arguments);
    QTEST(request.Owner, "owner");
    QTEST(request.File, "file");
    QTEST(request.Command, "command");
    QTEST(request.Context, "context");
  }

  // The shipped file, found beside the programs of the build tree, as the
  // window's command line asks for it.
  void ShippedTopicFromTheProgramFolder() {
    const HelpPage page = PageForArguments({"4242", kName, "1", "1"}, QStringLiteral(TESSOLO_TEST_PROGRAM_DIR));
    QVERIFY2(page.IsTopic, qPrintable(page.Message));
    QCOMPARE(page.Caption, QStringLiteral("Aide de Tessolo"));
    QCOMPARE(page.Title, QStringLiteral("Calculer avec Tessolo"));
    QVERIFY(page.Body.contains(QStringLiteral("<code>2*(-3)</code>")));
    QVERIFY(page.File);
  }

  void MessagePages_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"0", "Absent.hlp", "1", "1"}
                                  << QStringLiteral("Le fichier d'aide « Absent.hlp » est introuvable.");
    QTest::newRow("missing context")
        << QStringList{"0", kName, "1", "2"}
        << QStringLiteral("Le fichier d'aide « Tessolo.hlp » ne contient pas de rubrique pour le contexte 2.");
    QTest::newRow("other command") << QStringList{"0", kName, "3", "1"}
                                   << QStringLiteral(
                                          "La commande d'aide 3 n'est pas prise en charge : seule la commande 1, "
                                          "qui affiche la rubrique d'un contexte, l'est.");
    QTest::newRow("bad arguments") << QStringList{"fenêtre", kName, "1", "1"}
                                   << QStringLiteral(
                                          "Arguments incorrects. Utilisation : tessolo-help <fenêtre> <fichier> "
                                          "<commande> <contexte>, où la fenêtre, la commande et le contexte sont "
                                          "des nombres entiers.");
  }
  void MessagePages() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const HelpPage page = PageForArguments(arguments, QStringLiteral(TESSOLO_TEST_PROGRAM_DIR));
    QVERIFY(!page.IsTopic);
    QCOMPARE(page.Message, message);
    QCOMPARE(page.Title, QStringLiteral("Aide indisponible"));
    QCOMPARE(page.Body, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>"));
    QVERIFY(!page.File);
  }

  // The messages of failures that are no HelpError are French too.
  void MessagesOfOtherFailures() {
    QCOMPARE(MessageOf(std::make_exception_ptr(std::bad_alloc())),
             QStringLiteral("La mémoire manque pour afficher l'aide."));
    QCOMPARE(MessageOf(std::make_exception_ptr(std::length_error("vector"))),
             QStringLiteral("Une erreur inattendue empêche d'afficher l'aide."));
    QCOMPARE(MessageOf(std::make_exception_ptr(HelpError(QStringLiteral("m")))), QStringLiteral("m"));
  }

  // A bare name in the current folder is not the viewer's help file.
  void CurrentFolderNotSearched() {
    QTemporaryDir current, program;
    QVERIFY(WriteFile(current.filePath(kName), OneTopic(QStringLiteral("Ici"))));
    QVERIFY(QDir::setCurrent(current.path()));
    QCOMPARE(FailureOf([&] { LocateHelpFile(kName, program.path()); }), message::FileNotFound(kName));
    const HelpPage page = PageForArguments({"0", kName, "1", "1"}, program.path());
    QCOMPARE(page.Message, message::FileNotFound(kName));
    // Named as a path, the same file is shown.
    QCOMPARE(PageForArguments({"0", "./" + kName, "1", "1"}, program.path()).Title, QStringLiteral("Ici"));
  }

  void BesideTheProgram() {
    QTemporaryDir current, program;
    QVERIFY(WriteFile(current.filePath(kName), OneTopic(QStringLiteral("Ici"))));
    QVERIFY(WriteFile(program.filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QVERIFY(QDir::setCurrent(current.path()));
    QCOMPARE(LocateHelpFile(kName, program.path()), program.filePath(kName));
    QCOMPARE(PageForArguments({"0", kName, "1", "1"}, program.path()).Title, QStringLiteral("À côté"));
  }

  // The layout of an installation under any prefix: the viewer in its
  // helper folder, the file in the data folder.
  void InstalledDataFolder() {
    const QString helperDir = QStringLiteral(TESSOLO_TEST_HELPER_INSTALL_DIR);
    const QString dataDir = QStringLiteral(TESSOLO_TEST_DATA_INSTALL_DIR);
    if (QDir::isAbsolutePath(helperDir) || QDir::isAbsolutePath(dataDir)) {
      QSKIP("The installation folders are absolute: there is no layout to build under a prefix");
    }
    QTemporaryDir prefix, current;
    const QString program = prefix.filePath(helperDir);
    const QString installed = QDir::cleanPath(prefix.filePath(dataDir + u'/' + kName));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(prefix.filePath(dataDir)));
    QVERIFY(WriteFile(installed, OneTopic(QStringLiteral("Installée"))));
    QVERIFY(WriteFile(current.filePath(kName), OneTopic(QStringLiteral("Ici"))));
    QVERIFY(QDir::setCurrent(current.path()));

    QCOMPARE(LocateHelpFile(kName, program), installed);
    QCOMPARE(PageForArguments({"0", kName, "1", "1"}, program).Title, QStringLiteral("Installée"));

    // A folder of that name beside the viewer is passed over; a file there
    // comes first.
    QVERIFY(QDir(program).mkdir(kName));
    QCOMPARE(LocateHelpFile(kName, program), installed);
    QVERIFY(QDir(program).rmdir(kName));
    QVERIFY(WriteFile(QDir(program).filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QCOMPARE(LocateHelpFile(kName, program), QDir(program).filePath(kName));
  }

  // The installed layout under a prefix whose folders others may write or
  // own: the help file there is not the viewer's, unless no one but root
  // and the user can change it. Each row changes one thing.
  void InstalledFolderOthersCanChange_data() {
    QTest::addColumn<QString>("change");  // the folder or file changed, relative to the prefix
    QTest::addColumn<int>("mode");        // its new mode, or -1
    QTest::addColumn<bool>("toNobody");   // given to another user
    QTest::addColumn<bool>("found");
    const QString data = QStringLiteral(TESSOLO_TEST_DATA_INSTALL_DIR);
    const QString file = data + u'/' + kName;
    QTest::newRow("as installed") << QString() << -1 << false << true;
    QTest::newRow("prefix others can write") << QStringLiteral(".") << 0777 << false << false;
    QTest::newRow("prefix only its group can write") << QStringLiteral(".") << 0775 << false << false;
    // As /tmp: others may add to it, but neither remove nor rename what
    // the user put there.
    QTest::newRow("prefix others can write, sticky") << QStringLiteral(".") << 01777 << false << true;
    QTest::newRow("data folder others can write") << data << 0777 << false << false;
    QTest::newRow("data folder others can write, sticky") << data << 01777 << false << true;
    QTest::newRow("help file others can write") << file << 0666 << false << false;
    QTest::newRow("help file others can write, sticky") << file << 01666 << false << false;
    // The viewer copied into a folder inside a world-writable one: someone
    // else made the data folder there.
    QTest::newRow("data folder someone else's") << data.section(u'/', 0, 0) << -1 << true << false;
    QTest::newRow("help file someone else's") << file << -1 << true << false;
  }
  void InstalledFolderOthersCanChange() {
    QFETCH(QString, change);
    QFETCH(int, mode);
    QFETCH(bool, toNobody);
    QFETCH(bool, found);
    const QString helperDir = QStringLiteral(TESSOLO_TEST_HELPER_INSTALL_DIR);
    const QString dataDir = QStringLiteral(TESSOLO_TEST_DATA_INSTALL_DIR);
    if (QDir::isAbsolutePath(helperDir) || QDir::isAbsolutePath(dataDir)) {
      QSKIP("The installation folders are absolute: there is no layout to build under a prefix");
    }
    if (toNobody && ::geteuid() != 0) QSKIP("Giving a file to another user takes root");
    QTemporaryDir top;
    const QString prefix = top.filePath(QStringLiteral("prefix"));
    const QString program = prefix + u'/' + helperDir;
    const QString installed = QDir::cleanPath(prefix + u'/' + dataDir + u'/' + kName);
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(prefix + u'/' + dataDir));
    QVERIFY(WriteFile(installed, OneTopic(QStringLiteral("Installée"))));
    if (!change.isEmpty()) {
      const QByteArray path = QFile::encodeName(QDir::cleanPath(prefix + u'/' + change));
      if (mode >= 0) QCOMPARE(::chmod(path.constData(), static_cast<mode_t>(mode)), 0);
      if (toNobody) QCOMPARE(::lchown(path.constData(), 65534, 65534), 0);
    }
    if (found) {
      QCOMPARE(LocateHelpFile(kName, program), installed);
    } else {
      QCOMPARE(FailureOf([&] { LocateHelpFile(kName, program); }), message::FileNotFound(kName));
    }
    // A path given as such is the user's choice: taken as it is.
    QCOMPARE(LocateHelpFile(installed, program), installed);
  }

  // The same for the file beside the viewer, and for links on the way: a
  // link someone else made, or one to a file others can change.
  void BesideTheProgramOthersCanChange() {
    QTemporaryDir top;
    const QString program = top.filePath(QStringLiteral("bin"));
    const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(WriteFile(QDir(program).filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QCOMPARE(LocateHelpFile(kName, program), QDir(program).filePath(kName));
    QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0777), 0);
    QCOMPARE(FailureOf([&] { LocateHelpFile(kName, program); }), message::FileNotFound(kName));
    QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0755), 0);

    // Beside the viewer, a link to a file in a folder others can write.
    QVERIFY(QFile::remove(QDir(program).filePath(kName)));
    QVERIFY(WriteFile(QDir(elsewhere).filePath(kName), OneTopic(QStringLiteral("Ailleurs"))));
    QVERIFY(QFile::link(QDir(elsewhere).filePath(kName), QDir(program).filePath(kName)));
    QCOMPARE(LocateHelpFile(kName, program), QDir(program).filePath(kName));
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0777), 0);
    QCOMPARE(FailureOf([&] { LocateHelpFile(kName, program); }), message::FileNotFound(kName));
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);

    if (::geteuid() == 0) {
      // The link itself made by someone else.
      QCOMPARE(::lchown(QFile::encodeName(QDir(program).filePath(kName)).constData(), 65534, 65534), 0);
      QCOMPARE(FailureOf([&] { LocateHelpFile(kName, program); }), message::FileNotFound(kName));
    }
  }

  void PathsTakenAsTheyAre_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("relative") << QStringLiteral("sub/Tessolo.hlp");
    QTest::newRow("absolute") << QStringLiteral("/nonexistent/Tessolo.hlp");
    QTest::newRow("up") << QStringLiteral("../Tessolo.hlp");
  }
  void PathsTakenAsTheyAre() {
    QFETCH(QString, name);
    QTemporaryDir program;
    QVERIFY(WriteFile(program.filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QCOMPARE(LocateHelpFile(name, program.path()), name);
  }

  void NamesThatAreNoFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
  }
  void NamesThatAreNoFiles() {
    QFETCH(QString, name);
    QTemporaryDir program;
    QCOMPARE(FailureOf([&] { LocateHelpFile(name, program.path()); }), message::FileNotFound(name));
  }
};

QTEST_MAIN(HelpRequestTest)
#include "help_request_test.moc"
