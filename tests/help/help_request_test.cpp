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

#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <variant>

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

// RunCommandLine on the arguments, with what it wrote.
struct Run {
  explicit Run(const QStringList& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    result = RunCommandLine(arguments, out, err);
    output = Read(out);
    messages = Read(err);
  }
  static QString Read(std::FILE* stream) {
    QFile file;
    std::rewind(stream);
    const QString text = file.open(stream, QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    file.close();
    std::fclose(stream);
    return text;
  }
  std::variant<THelpRequest, int> result;
  QString output;
  QString messages;
};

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
    QTest::addColumn<int>("code");  // -1 for a request
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("context");
    QTest::addColumn<QString>("refused");  // what the message says after "tessolo-help : "
    const auto request = [](const char* name, QStringList arguments, QString file, quint32 context) {
      QTest::newRow(name) << arguments << -1 << file << context << QString();
    };
    const auto refused = [](const char* name, QStringList arguments, QString refused) {
      QTest::newRow(name) << arguments << kExitUsage << QString() << 0u << refused;
    };
    const QString badContext = QStringLiteral("contexte incorrect « %1 » : un nombre entier de 0 à 4294967295, "
                                              "en chiffres décimaux sans zéro en tête, est attendu");
    request("as the window sends them", {"Tessolo.hlp", "1"}, kName, 1u);
    request("largest context", {"x.hlp", "4294967295"}, QStringLiteral("x.hlp"), 4294967295u);
    request("context 0", {"x.hlp", "0"}, QStringLiteral("x.hlp"), 0u);
    // The name is the page's to judge, with every character it has.
    request("a path", {"/etc/hostname", "1"}, QStringLiteral("/etc/hostname"), 1u);
    request("a name outside Windows-1252", {QStringLiteral("ő計算.hlp"), "1"}, QStringLiteral("ő計算.hlp"), 1u);
    request("a name that looks like an option, after --", {"--", "-x.hlp", "1"}, QStringLiteral("-x.hlp"), 1u);
    refused("none", {}, QStringLiteral("le fichier d'aide et le contexte manquent"));
    refused("no context", {"Tessolo.hlp"}, QStringLiteral("le contexte manque après « Tessolo.hlp »"));
    refused("three", {"Tessolo.hlp", "1", "1"}, QStringLiteral("argument inattendu « 1 »"));
    // The one number syntax of the viewer, as for contexts in its files.
    refused("leading zero", {"f", "01"}, badContext.arg("01"));
    refused("negative", {"f", "-1"}, QStringLiteral("option non reconnue « -1 »"));
    refused("with plus", {"f", "+1"}, badContext.arg("+1"));
    refused("in hex", {"f", "0x10"}, badContext.arg("0x10"));
    refused("with a blank", {"f", " 1"}, badContext.arg(" 1"));
    refused("fraction", {"f", "1.0"}, badContext.arg("1.0"));
    refused("beyond 32 bits", {"f", "4294967296"}, badContext.arg("4294967296"));
    refused("other digits", {"f", QStringLiteral("\u0661")}, badContext.arg(QStringLiteral("\u0661")));
    refused("empty", {"f", ""}, badContext.arg(""));
    // Qt sees none of the arguments: its options are unknown ones here.
    refused("a Qt option", {"-stylesheet", "/etc/hostname", "1"}, QStringLiteral("option non reconnue « -stylesheet »"));
    refused("unknown option", {"--frob=1", "Tessolo.hlp", "1"}, QStringLiteral("option non reconnue « --frob »"));
    refused("help with a value", {"--help=1"}, QStringLiteral("l'option « --help » ne prend pas d'argument"));
    refused("help and a file", {"--help", "Tessolo.hlp"}, QStringLiteral("argument inattendu « Tessolo.hlp »"));
    // Control characters are shown, not sent to the terminal.
    refused("escape in an argument", {"Tessolo.hlp", "1", "\x1b]0;x\a"}, QStringLiteral("argument inattendu « ^[]0;x^G »"));
  }
  void Arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, refused);
    const Run run(arguments);
    QCOMPARE(run.output, QString());
    if (code < 0) {
      QCOMPARE(run.messages, QString());
      QVERIFY(std::holds_alternative<THelpRequest>(run.result));
      QTEST(std::get<THelpRequest>(run.result).file, "file");
      QTEST(std::get<THelpRequest>(run.result).context, "context");
      return;
    }
    QCOMPARE(std::get<int>(run.result), code);
    QCOMPARE(run.messages, QStringLiteral("tessolo-help : %1\nSaisissez « tessolo-help --help » pour plus "
                                          "d'informations.\n").arg(refused));
  }

  // --help and --version, the first of them deciding, whatever follows.
  void HelpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("begins");
    const QString usage = QStringLiteral("Utilisation : tessolo-help FICHIER CONTEXTE\n");
    const QString version = QStringLiteral("tessolo-help " TESSOLO_VERSION "\nCopyright (C) 2026 Les auteurs de Tessolo\n");
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-V") << QStringList{"-V"} << version;
    QTest::newRow("-V --help") << QStringList{"-V", "--help"} << version;
  }
  void HelpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, begins);
    const Run run(arguments);
    QCOMPARE(std::get<int>(run.result), kExitShown);
    QVERIFY2(run.output.startsWith(begins), qPrintable(run.output));
    QCOMPARE(run.messages, QString());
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
    const auto file = std::make_shared<const THelpFile>(THelpFile::Parse(OneTopic(QStringLiteral("T")), kName));
    const THelpPage page = TopicPage(file, 2);
    QVERIFY(!page.isTopic);
    QCOMPARE(page.message, message);
    QCOMPARE(page.title, QStringLiteral("Aide indisponible"));
    QCOMPARE(page.body, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>"));
    QVERIFY(!page.file);
    QVERIFY(TopicPage(file, 1).isTopic);
  }

  // The messages of failures that are no EHelpError are French too.
  void MessagesOfOtherFailures() {
    QCOMPARE(MessageOf(std::make_exception_ptr(std::bad_alloc())),
             QStringLiteral("La mémoire manque pour afficher l'aide."));
    QCOMPARE(MessageOf(std::make_exception_ptr(std::length_error("vector"))),
             QStringLiteral("Une erreur inattendue empêche d'afficher l'aide."));
    QCOMPARE(MessageOf(std::make_exception_ptr(EHelpError(QStringLiteral("m")))), QStringLiteral("m"));
  }

  // A bare name in the current folder is not the viewer's help file.
  void CurrentFolderNotSearched() {
    QTemporaryDir current, program;
    QVERIFY(WriteFile(current.filePath(kName), OneTopic(QStringLiteral("Ici"))));
    QVERIFY(QDir::setCurrent(current.path()));
    QCOMPARE(FailureOf([&] { FindHelpFile(kName, program.path()); }), message::FileNotFound(kName));
    QCOMPARE(message::FileNotFound(kName),
             QStringLiteral("Le fichier d'aide « Tessolo.hlp » est introuvable dans les dossiers de données de Tessolo."));
    // The message keeps the name as it was given, every character of it.
    QCOMPARE(FailureOf([&] { FindHelpFile(QStringLiteral("ő計算.hlp"), program.path()); }),
             QStringLiteral("Le fichier d'aide « ő計算.hlp » est introuvable dans les dossiers de données de Tessolo."));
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
    QTest::newRow("outside Windows-1252") << QStringLiteral("計算/ő.hlp");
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
