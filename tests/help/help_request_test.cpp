// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's command line, where it finds the help file installed with
// it, and the page that answers a request.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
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
  QTemporaryDir data_;

 private slots:
  // The user's and the system's data folders are the test's own, empty:
  // a help file installed on this machine is not found.
  void initTestCase() {
    QVERIFY(data_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data_.filePath(QStringLiteral("system"))));
  }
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
    // The one number syntax of the viewer, as for contexts in its files.
    refused("leading zeros", {"007", "f", "01", "0002"});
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
  // window's command line names it.
  void ShippedFileBesideThePrograms() {
    const QString program = QStringLiteral(TESSOLO_TEST_PROGRAM_DIR);
    QCOMPARE(FindHelpFile(kName, program), QFileInfo(QDir(program).filePath(kName)).canonicalFilePath());
  }

  void MessagePages() {
    const QString message = message::NoTopic(kName, 2);
    QCOMPARE(message, QStringLiteral("Le fichier d'aide « Tessolo.hlp » ne contient pas de rubrique pour le contexte 2."));
    const auto file = std::make_shared<const HelpFile>(HelpFile::Parse(OneTopic(QStringLiteral("T")), kName));
    const HelpPage page = TopicPage(file, 2);
    QVERIFY(!page.IsTopic);
    QCOMPARE(page.Message, message);
    QCOMPARE(page.Title, QStringLiteral("Aide indisponible"));
    QCOMPARE(page.Body, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>"));
    QVERIFY(!page.File);
    QVERIFY(TopicPage(file, 1).IsTopic);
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
    QCOMPARE(FailureOf([&] { FindHelpFile(kName, program.path()); }), message::FileNotFound(kName));
    QCOMPARE(message::FileNotFound(kName),
             QStringLiteral("Le fichier d'aide « Tessolo.hlp » est introuvable dans les dossiers de données de Tessolo."));
  }

  // The layout of an installation under any prefix, the viewer in its
  // helper folder and the file in the data folder, made under umask 002
  // (user private groups, or what git archive gives): the group may write
  // every folder and the file. Installed data is the program's own.
  void InstalledDataFolder() {
    const QString helperDir = QStringLiteral(TESSOLO_TEST_HELPER_INSTALL_DIR);
    const QString dataDir = QStringLiteral(TESSOLO_TEST_DATA_INSTALL_DIR);
    if (QDir::isAbsolutePath(helperDir) || QDir::isAbsolutePath(dataDir)) {
      QSKIP("The installation folders are absolute: there is no layout to build under a prefix");
    }
    const mode_t previous = ::umask(002);
    QTemporaryDir prefix;
    const QString program = prefix.filePath(helperDir);
    const QString installed = QDir::cleanPath(prefix.filePath(dataDir + u'/' + kName));
    const bool made = QDir().mkpath(program) && QDir().mkpath(prefix.filePath(dataDir)) &&
                      WriteFile(installed, OneTopic(QStringLiteral("Installée")));
    ::umask(previous);
    QVERIFY(made);
    QVERIFY(QFileInfo(installed).permissions() & QFile::WriteGroup);
    QCOMPARE(FindHelpFile(kName, program), installed);

    // A folder of that name beside the viewer is passed over; a file there
    // comes first.
    QVERIFY(QDir(program).mkdir(kName));
    QCOMPARE(FindHelpFile(kName, program), installed);
    QVERIFY(QDir(program).rmdir(kName));
    QVERIFY(WriteFile(QDir(program).filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QCOMPARE(FindHelpFile(kName, program), QDir(program).filePath(kName));
  }

  // Then the "tessolo" folder of the user's data folder, and of the
  // system's ones, in the order of the XDG base directories.
  void DataFolders() {
    QTemporaryDir program;
    const QString home = data_.filePath(QStringLiteral("home/tessolo"));
    const QString system = data_.filePath(QStringLiteral("system/tessolo"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(system));
    QVERIFY(WriteFile(QDir(system).filePath(kName), OneTopic(QStringLiteral("Système"))));
    QCOMPARE(FindHelpFile(kName, program.path()), QDir(system).filePath(kName));
    QVERIFY(WriteFile(QDir(home).filePath(kName), OneTopic(QStringLiteral("Utilisateur"))));
    QCOMPARE(FindHelpFile(kName, program.path()), QDir(home).filePath(kName));
    QVERIFY(WriteFile(program.filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QCOMPARE(FindHelpFile(kName, program.path()), program.filePath(kName));
    QVERIFY(QDir(home).removeRecursively() && QDir(system).removeRecursively());
  }

  // A link to the file is resolved: the path found is the file's own, the
  // same for every viewer that finds it.
  void LinksResolved() {
    QTemporaryDir program, elsewhere;
    QVERIFY(WriteFile(elsewhere.filePath(kName), OneTopic(QStringLiteral("Ailleurs"))));
    QVERIFY(QFile::link(elsewhere.filePath(kName), program.filePath(kName)));
    QCOMPARE(FindHelpFile(kName, program.path()), QFileInfo(elsewhere.filePath(kName)).canonicalFilePath());
  }

  // The help is the file installed with Tessolo: a path, even to a file
  // that is there, is refused, and the message says so.
  void PathsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("relative") << QStringLiteral("sub/Tessolo.hlp");
    QTest::newRow("here") << QStringLiteral("./Tessolo.hlp");
    QTest::newRow("absolute") << QStringLiteral("/etc/hostname");
    QTest::newRow("up") << QStringLiteral("../Tessolo.hlp");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
  }
  void PathsRefused() {
    QFETCH(QString, name);
    QTemporaryDir program;
    QVERIFY(WriteFile(program.filePath(kName), OneTopic(QStringLiteral("À côté"))));
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(WriteFile(program.filePath(QStringLiteral("sub/") + kName), OneTopic(QStringLiteral("Dessous"))));
    QVERIFY(QDir::setCurrent(program.path()));
    QCOMPARE(FailureOf([&] { FindHelpFile(name, program.path()); }),
             QStringLiteral("Le fichier d'aide « %1 » n'est pas un nom de fichier : l'aide affiche le fichier "
                            "installé avec Tessolo, donné par son seul nom, sans dossier.")
                 .arg(name));
  }
};

QTEST_MAIN(HelpRequestTest)
#include "help_request_test.moc"
