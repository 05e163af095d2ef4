// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file format: what makes a file malformed, what a topic keeps of
// its content, and the shipped topic, whose examples are checked against
// the evaluator itself.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "help_file.h"
#include "tessolo/evaluator.h"
#include "tessolo/failures.h"
#include "tessolo/number_writer.h"
#include "test_files.h"

using namespace tessolo::help;
using tessolo::help::test::FailureOf;
using tessolo::help::test::HelpDocument;
using tessolo::help::test::Topic;

namespace {

// Reads the file whose path the build defines as TESSOLO_SHIPPED_HELP_FILE. If it cannot be
// opened, qFatal ends the whole run, so no test goes on with empty bytes.
QByteArray ShippedBytes() {
  QFile file(QStringLiteral(TESSOLO_SHIPPED_HELP_FILE));
  if (!file.open(QIODevice::ReadOnly)) qFatal("The shipped help file cannot be read");
  return file.readAll();
}

// Each call reads and parses the file again under the name "Tessolo.hlp", so no parsed state is
// shared between tests.
THelpFile Shipped() { return THelpFile::Parse(ShippedBytes(), QStringLiteral("Tessolo.hlp")); }

// The contexts of the shipped file's topics, as its sections name them.
QList<quint32> ShippedContexts() {
  // Compiled once, on the first call. Only decimal digits are captured, so the number after
  // "context-" is all that toUInt has to convert.
  static const QRegularExpression section(QStringLiteral("<section id=\"context-([0-9]+)\""));
  QList<quint32> contexts;
  // Scans the raw text, not the parsed file, so the contexts come in the order their sections
  // appear. A section the parser would refuse is still listed here.
  for (const auto& match : section.globalMatch(QString::fromUtf8(ShippedBytes()))) contexts << match.captured(1).toUInt();
  return contexts;
}

// The rich text of all the shipped topics.
QString ShippedBodies() {
  const THelpFile file = Shipped();
  QString bodies;
  // Bodies are joined in section order. Asking for a context the parser did not keep makes Topic
  // fail, which fails the calling test.
  for (const quint32 context : ShippedContexts()) bodies += file.Topic(context).body;
  return bodies;
}

// What the evaluator makes of a text with every variable at 0: its value,
// or the message of its failure (Windows-1252, so Latin-1 for these texts).
struct Outcome {
  // Empty when the evaluator threw; Failure then holds its message, and it stays empty on success.
  std::optional<double> Value;
  QString Failure;
};

// Only tessolo::Exception is turned into a failure message. Any other exception escapes the helper
// and ends the test as an error.
Outcome EvaluateText(const QString& text) {
  try {
    return {tessolo::Evaluate(tessolo::ExpressionText(text.toStdString()), tessolo::TVariables{}), {}};
  } catch (const tessolo::Exception& failure) {
    return {std::nullopt, QString::fromLatin1(failure.Message())};
  }
}

// Lets QTextDocument drop the tags and decode entities. The result is used both to read examples
// out of <code> and to check that a body shows some text.
QString Plain(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText();
}

// simplified() trims the text and folds every run of blanks, line breaks included, into one space.
// For example, a body holding "1 &lt;\n 2" gives "1 < 2", which is what the evaluator is fed.
QString Unescaped(const QString& html) { return Plain(html).simplified(); }

}  // namespace

// QTEST_MAIN runs each private slot as a test. A slot named X_data supplies the rows that X reads
// with QFETCH.
class THelpFileTest : public QObject {
  Q_OBJECT

 private slots:
  void ShippedTopicIsThere() {
    const THelpFile file = Shipped();
    QCOMPARE(file.Caption(), QStringLiteral("Aide de Tessolo"));
    // Context 1 is the topic that ShippedTopicsReachedFromTheFirst starts from, so it must exist
    // and carry this title.
    const THelpTopic& topic = file.Topic(1);
    QCOMPARE(topic.title, QStringLiteral("Calculer avec Tessolo"));
    // trimmed() of the plain text makes sure the body has visible words, not just markup and
    // blanks.
    QVERIFY(!Plain(topic.body).trimmed().isEmpty());
  }

  // Every topic is reached from the first by following links, and every
  // link leads to a topic.
  void ShippedTopicsReachedFromTheFirst() {
    const THelpFile file = Shipped();
    static const QRegularExpression link(QStringLiteral("<a href=\"#context-([0-9]+)\">"));
    // A work list that grows while it is walked. The index loop keeps going as contexts are
    // appended; a range-for would be invalidated by the appends.
    QList<quint32> reached = {1};
    for (qsizetype i = 0; i < reached.size(); ++i) {
      // Only "#context-n" links are followed. ContentFiltered shows that a kept body holds no
      // other kind of link.
      for (const auto& match : link.globalMatch(file.Topic(reached[i]).body)) {
        const quint32 context = match.captured(1).toUInt();
        // The message is the whole anchor, so a broken link is easy to find in the topic.
        QVERIFY2(ShippedContexts().contains(context), qPrintable(match.captured(0)));
        if (!reached.contains(context)) reached << context;
      }
    }
    // Sorted so the visit order does not matter in the comparison below.
    std::sort(reached.begin(), reached.end());
    // ShippedContexts is in file order, so this passes only if the sections appear in ascending
    // context order, each context appears once, and every one is reached.
    QCOMPARE(reached, ShippedContexts());
    // Keeps a topic count below eight from passing, even when every topic is reached.
    QVERIFY(reached.size() >= 8);
  }

  // Each subject the topic must teach, by a phrase that carries it.
  void ShippedTopicTeaches_data() {
    // Phrases are matched exactly against the simplified plain text. Accents, straight apostrophes
    // and the « » guillemets with their spaces must therefore match the topic letter for letter.
    QTest::addColumn<QString>("phrase");
    QTest::newRow("decimal point") << QStringLiteral("Le séparateur décimal est toujours le point");
    QTest::newRow("exponent") << QStringLiteral("Un exposant s'écrit E ou e");
    QTest::newRow("four operators") << QStringLiteral("+ additionne, - soustrait, * multiplie et / divise");
    QTest::newRow("precedence") << QStringLiteral("* et / passent avant + et -");
    QTest::newRow("parentheses") << QStringLiteral("Les parenthèses regroupent");
    QTest::newRow("sign after operator") << QStringLiteral("écrivez 2*(-3), pas 2*-3");
    QTest::newRow("ring P to Y") << QStringLiteral("Les variables P à Y gardent ainsi les dix derniers résultats");
    QTest::newRow("Z") << QStringLiteral("Z vaut toujours le dernier résultat");
    QTest::newRow("other letters") << QStringLiteral("Les autres lettres, de A à O, valent 0");
    QTest::newRow("15 digits") << QStringLiteral("au plus 15 chiffres significatifs");
    QTest::newRow("locale separator") << QStringLiteral("Ce séparateur est celui de vos réglages régionaux");
    QTest::newRow("Enter") << QStringLiteral("Entrée calcule l'expression.");
    QTest::newRow("Up and Down") << QStringLiteral("Haut, Bas rappellent dans la ligne de saisie les dix dernières expressions");
    QTest::newRow("Tab") << QStringLiteral("Tab passe de la ligne de saisie au journal");
    QTest::newRow("Alt+Q") << QStringLiteral("Alt+Q quitte Tessolo");
    QTest::newRow("Alt+A") << QStringLiteral("Alt+A ouvre cette aide");
    QTest::newRow("error dialog") << QStringLiteral("ouvre la fenêtre « Erreur »");
    QTest::newRow("failure box") << QStringLiteral("signalé dans une boîte « Tessolo »");
  }
  void ShippedTopicTeaches() {
    QFETCH(QString, phrase);
    // Lines, paragraphs and table cells all come out as single blanks.
    const QString text = Plain(ShippedBodies()).simplified();
    // The bodies are joined, so a phrase may live in any topic. The phrase itself is the failure
    // message, naming the subject that is missing.
    QVERIFY2(text.contains(phrase), qPrintable(phrase));
  }

  // Every "<code>x</code> vaut n" holds, and so does every "donne" with its
  // decimal separator.
  void ShippedExamplesHaveTheirValues() {
    const QString body = ShippedBodies();
    int checked = 0;
    // Captures the code text up to the first '<' and an optional minus followed by digits. For
    // example, "<code>2+3*4</code> vaut 14" checks that the evaluator gives 14, which follows from
    // * binding before +.
    static const QRegularExpression value(QStringLiteral("<code>([^<]*)</code>\\s+vaut\\s+(-?\\d+)"));
    for (const auto& match : value.globalMatch(body)) {
      const QString expression = Unescaped(match.captured(1));
      const Outcome outcome = EvaluateText(expression);
      QVERIFY2(outcome.Value.has_value(), qPrintable(expression + u' ' + outcome.Failure));
      QCOMPARE(*outcome.Value, match.captured(2).toDouble());
      ++checked;
    }
    static const QRegularExpression written(
        QStringLiteral("<code>([^<]*)</code>\\s+donne\\s+(-?\\d[\\d.,E-]*\\d)"));
    for (const auto& match : written.globalMatch(body)) {
      const Outcome outcome = EvaluateText(Unescaped(match.captured(1)));
      QVERIFY(outcome.Value.has_value());
      // The separator for GeneralNumberText is read from the example itself: any comma selects
      // ',', and anything else selects '.'.
      const char mark = match.captured(2).contains(u',') ? ',' : '.';
      // Compares whole texts, so the example must show the digits, exponent form and separator
      // exactly as the program writes them.
      QCOMPARE(QString::fromStdString(tessolo::GeneralNumberText(*outcome.Value, mark)), match.captured(2));
      ++checked;
    }
    // Without this count, a change in the topic's wording could make both patterns match nothing
    // and the test would pass while checking nothing.
    QVERIFY2(checked >= 5, "the examples were not found in the topic");
  }

  // What the topic says is refused is refused, and what it says to write
  // instead is accepted.
  void ShippedExamplesAreRefusedOrAccepted() {
    const QString body = ShippedBodies();
    int checked = 0;
    // There are three alternatives: code after "pas" or "ni", code before "est refusé", and a pair
    // of codes before "sont refusés". Only the alternative that matched fills its groups; the
    // other groups stay empty.
    static const QRegularExpression refused(QStringLiteral(
        "(?:pas|ni)\\s+<code>([^<]*)</code>|<code>([^<]*)</code>\\s+est\\s+refusé|"
        "<code>([^<]*)</code>\\s+et\\s+<code>([^<]*)</code>\\s+sont\\s+refusés"));
    for (const auto& match : refused.globalMatch(body)) {
      for (int i = 1; i <= 4; ++i) {
        // Skips the groups of alternatives that did not match.
        if (match.captured(i).isEmpty()) continue;
        const QString expression = Unescaped(match.captured(i));
        // Any failure counts as refused here. For example, "écrivez 2*(-3), pas 2*-3" requires
        // 2*-3 to fail. Which message it fails with is checked in
        // ShippedMessagesAreTheProgramsOwn.
        QVERIFY2(!EvaluateText(expression).Value, qPrintable(expression));
        ++checked;
      }
    }
    static const QRegularExpression accepted(QStringLiteral(
        "(?:écrivez|mettez[^:]*:)\\s+<code>([^<]*)</code>(?:\\s+(?:ou|et)\\s+<code>([^<]*)</code>)?"));
    for (const auto& match : accepted.globalMatch(body)) {
      for (int i = 1; i <= 2; ++i) {
        if (match.captured(i).isEmpty()) continue;
        const QString expression = Unescaped(match.captured(i));
        const Outcome outcome = EvaluateText(expression);
        // The failure message is printed next to the expression so that an unexpected refusal can
        // be explained.
        QVERIFY2(outcome.Value, qPrintable(expression + u' ' + outcome.Failure));
        ++checked;
      }
    }
    QVERIFY2(checked >= 5, "the examples were not found in the topic");
  }

  // Each quoted message is the program's own text, the box's with its
  // period, and the examples given with it fail with that very message.
  void ShippedMessagesAreTheProgramsOwn() {
    const QString body = ShippedBodies();
    // The message constants are bytes read as Latin-1, the same way EvaluateText reads the
    // evaluator's messages, so the two can be compared.
    const QStringList dialog = {QString::fromLatin1(tessolo::message::kExpressionIncorrecte),
                                QString::fromLatin1(tessolo::message::kParentheses)};
    const QStringList box = {QString::fromLatin1(tessolo::message::kZeroDivide) + u'.',
                             QString::fromLatin1(tessolo::message::kInvalidOp) + u'.',
                             QString::fromLatin1(tessolo::message::kOverflow) + u'.'};
    // Capture 1 is the guillemet-quoted message. Capture 2 is lazy and may cross line breaks, so
    // it runs to the first </li>, which keeps the examples within their own item.
    static const QRegularExpression item(QStringLiteral("<li>\\s*« ([^»]+) »(.*?)</li>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList quoted;
    for (const auto& match : item.globalMatch(body)) {
      const QString message = match.captured(1);
      quoted << message;
      QVERIFY2(dialog.contains(message) || box.contains(message), qPrintable(message));
      static const QRegularExpression code(QStringLiteral("<code>([^<]*)</code>"));
      bool example = false;
      for (const auto& sample : code.globalMatch(match.captured(2))) {
        const Outcome outcome = EvaluateText(Unescaped(sample.captured(1)));
        QVERIFY(!outcome.Value);
        // Dialog messages match as they are. A box message in the list carries a period the
        // evaluator's text lacks, so the evaluator's message plus '.' must match.
        QVERIFY2(outcome.Failure == message || outcome.Failure + u'.' == message,
                 qPrintable(sample.captured(1) + u' ' + outcome.Failure));
        example = true;
      }
      // Every quoted item must give at least one <code> example.
      QVERIFY2(example, qPrintable(message));
    }
    // The converse check: every message of the program is quoted. Together with the check above,
    // the list holds exactly these five messages.
    for (const QString& message : dialog + box) QVERIFY2(quoted.contains(message), qPrintable(message));
  }

  // The other messages, each a term of its own, are the program's and the
  // viewer's own texts, each of them there.
  void ShippedOtherMessagesAreTheProgramsOwn() {
    const QString file = QStringLiteral("Tessolo.hlp");
    const QStringList messages = {QString::fromLatin1(tessolo::message::kFormatTooLong) + u'.',
                                  QString::fromLatin1(tessolo::message::kOutOfResources) + u'.',
                                  QString::fromLatin1(tessolo::message::kOutOfMemory) + u'.',
                                  message::FileNotFound(file),
                                  message::AccessDenied(file),
                                  message::Malformed(file, 12),
                                  message::NoTopic(file, 9),
                                  message::NoAnswer()};
    // Lazy and without DotMatchesEverythingOption, so each term is read from a single line. It is
    // unescaped because terms may hold entities.
    static const QRegularExpression term(QStringLiteral("<dt>« (.*?) »</dt>"));
    QStringList quoted;
    for (const auto& match : term.globalMatch(ShippedBodies())) {
      quoted << Unescaped(match.captured(1));
      QVERIFY2(messages.contains(quoted.back()), qPrintable(quoted.back()));
    }
    for (const QString& message : messages) QVERIFY2(quoted.contains(message), qPrintable(message));
  }

  // Each row pairs a document with the line number the failure message must name.
  void MalformedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    const QString title = QStringLiteral("<h1>Titre</h1>");
    QTest::newRow("mismatched tag") << HelpDocument(QStringLiteral("<p>texte</div>")) << 3;
    QTest::newRow("unclosed element") << QByteArray("<html>\n<body>\n<p>\n") << 4;
    QTest::newRow("unquoted attribute") << HelpDocument(QStringLiteral("<p class=a>x</p>")) << 3;
    QTest::newRow("void element left open") << HelpDocument(QStringLiteral("<p>a<br>b</p>")) << 3;
    QTest::newRow("HTML entity") << HelpDocument(Topic(1, QStringLiteral("T"), QStringLiteral("<p>a&nbsp;b</p>")))
                                 << 3;
    QTest::newRow("root not html") << QByteArray("<body>\n<p>x</p>\n</body>\n") << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("context not a number")
        << HelpDocument(QStringLiteral("<section id=\"context-x\">") + title + QStringLiteral("</section>")) << 3;
    QTest::newRow("context with leading zero")
        << HelpDocument(QStringLiteral("<section id=\"context-01\">") + title + QStringLiteral("</section>")) << 3;
    // 4294967296 is one more than the largest quint32, 4294967295.
    QTest::newRow("context beyond 32 bits")
        << HelpDocument(QStringLiteral("<section id=\"context-4294967296\">") + title + QStringLiteral("</section>"))
        << 3;
    QTest::newRow("context without number")
        << HelpDocument(QStringLiteral("<section id=\"context-\">") + title + QStringLiteral("</section>")) << 3;
    QTest::newRow("context twice")
        << HelpDocument(Topic(2, QStringLiteral("A"), {}) + u'\n' + Topic(2, QStringLiteral("B"), {})) << 4;
    QTest::newRow("topic inside a topic")
        << HelpDocument(QStringLiteral("<section id=\"context-1\"><h1>A</h1>\n") + Topic(2, QStringLiteral("B"), {}) +
                        QStringLiteral("</section>"))
        << 4;
    QTest::newRow("no title")
        << HelpDocument(QStringLiteral("<section id=\"context-1\"><p>x</p></section>")) << 3;
    QTest::newRow("title not first")
        << HelpDocument(QStringLiteral("<section id=\"context-1\"><p>x</p><h1>T</h1></section>")) << 3;
    QTest::newRow("text before the title")
        << HelpDocument(QStringLiteral("<section id=\"context-1\">x<h1>T</h1></section>")) << 3;
    QTest::newRow("empty title") << HelpDocument(Topic(1, QStringLiteral(" \n "), {})) << 4;
    QTest::newRow("empty topic")
        << HelpDocument(QStringLiteral("<section id=\"context-1\"></section>")) << 3;
    const auto topic = [](const char* content) {
      return HelpDocument(Topic(1, QStringLiteral("T"), QString::fromUtf8(content)));
    };
    QTest::newRow("attribute twice") << topic("<p a=\"1\" a=\"2\">x</p>") << 3;
    // A numeric reference to a control character is refused just as a raw one would be.
    QTest::newRow("control character") << topic("<p>&#11;</p>") << 3;
    QTest::newRow("encoding declared otherwise")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html/>\n") << 1;
    // The one namespace is XHTML's.
    QTest::newRow("another default namespace") << topic("<p xmlns=\"http://www.w3.org/2000/svg\">x</p>") << 3;
  }
  // Checks the message against both the shared helper and the literal French text, so a change to
  // either one is caught.
  void MalformedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    const auto failure = FailureOf([&] { THelpFile::Parse(content, QStringLiteral("x.hlp")); });
    QCOMPARE(failure, message::Malformed(QStringLiteral("x.hlp"), line));
    QCOMPARE(failure, QStringLiteral("Le fichier d'aide « x.hlp » est mal formé (ligne %1).").arg(line));
  }

  // Only the five XML entities and numeric references are known: a file
  // with declarations is malformed at the DOCTYPE that holds them, before
  // any is read.
  void DeclarationsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    // The body refers to &a;, so a file that did not stop at its DOCTYPE would have an entity to
    // expand.
    const QByteArray body = "<html>\n<body>" + Topic(1, "T", "<p>&a;</p>").toUtf8() + "</body></html>\n";
    QTest::newRow("internal entity") << "<!DOCTYPE html [\n\n<!ENTITY a \"<b>x</b>\">\n]>\n" + body << 1;
    QTest::newRow("parameter entity") << "<!DOCTYPE html [\n<!ENTITY % p \"<!ENTITY a 'b'>\">\n%p;\n]>\n" + body << 1;
    QTest::newRow("external entity") << "<!DOCTYPE html [\n<!ENTITY a SYSTEM \"/etc/hostname\">\n]>\n" + body << 1;
    QTest::newRow("default attribute")
        << QByteArray("<!DOCTYPE html [\n<!ATTLIST section id CDATA \"context-1\">\n]>\n<html><body/></html>") << 1;
    QTest::newRow("element") << QByteArray("<!DOCTYPE html [\n<!ELEMENT p ANY>\n]>\n<html/>") << 1;
    QTest::newRow("notation") << QByteArray("<!DOCTYPE html [\n<!NOTATION n SYSTEM \"n\">\n]>\n<html/>") << 1;
    // Even an empty internal subset is refused: the brackets alone are enough.
    QTest::newRow("empty internal subset") << QByteArray("<!DOCTYPE html [\n]>\n<html/>") << 1;
    // An outside DTD is never read, so what it might declare stays unknown.
    QTest::newRow("entity of an outside DTD")
        << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"xhtml1-strict.dtd\">\n" + body << 3;
  }
  void DeclarationsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QCOMPARE(FailureOf([&] { THelpFile::Parse(content, QStringLiteral("x.hlp")); }),
             message::Malformed(QStringLiteral("x.hlp"), line));
  }

  // An entity that would bring markup by the thousand with each reference:
  // refused where its declaration stands.
  void EntityExpansionRefused() {
    const QByteArray content = "<!DOCTYPE html [\n<!ENTITY a \"" + QByteArray("<b>x</b>").repeated(500) +
                               "\">\n]>\n<html><body>" + Topic(1, "T", "<p>" + QString("&a;").repeated(10000) + "</p>").toUtf8() +
                               "</body></html>";
    QCOMPARE(FailureOf([&] { THelpFile::Parse(content, QStringLiteral("x.hlp")); }),
             message::Malformed(QStringLiteral("x.hlp"), 1));
  }

  // Titles with their blanks simplified: a topic's, and the caption that
  // the titles of the head make together.
  void Titles() {
    // The title " Un\n  titre " must come back as "Un titre".
    QByteArray content = HelpDocument(Topic(1, QStringLiteral(" Un\n  titre "), "<p>x</p>"));
    // Two head titles: "  Mon\n\n " simplifies to "Mon" and "aide " to "aide". They are joined
    // with no blank between them, giving "Monaide".
    content.replace("<html>\n", "<html><head><title>  Mon\n\n </title><title>aide </title></head>\n");
    const THelpFile file = THelpFile::Parse(content, QStringLiteral("x.hlp"));
    QCOMPARE(file.Topic(1).title, QStringLiteral("Un titre"));
    QCOMPARE(file.Caption(), QStringLiteral("Monaide"));
  }

  // Every context of 32 bits names its topic, in whatever order they come.
  void Contexts() {
    // Contexts come in the order 7, 0, 4294967295, covering the lowest and highest values in an
    // unsorted order.
    const THelpFile file = THelpFile::Parse(
        HelpDocument(Topic(7, "A", {}) + Topic(0, "B", {}) + Topic(4294967295u, "C", {})), QStringLiteral("x.hlp"));
    QCOMPARE(file.Topic(7).title, QStringLiteral("A"));
    QCOMPARE(file.Topic(0).title, QStringLiteral("B"));
    QCOMPARE(file.Topic(4294967295u).title, QStringLiteral("C"));
    // Asking for a context the file lacks fails with NoTopic, naming the file and the context.
    QCOMPARE(FailureOf([&] { file.Topic(1); }), message::NoTopic(QStringLiteral("x.hlp"), 1));
  }

  void NotUtf8() {
    QByteArray content = HelpDocument(Topic(1, QStringLiteral("T"), QStringLiteral("<p>caf</p>")));
    // A lone byte \xE9 is not valid UTF-8, so this failure has its own message rather than
    // Malformed.
    content.replace("caf", "caf\xE9");
    const auto failure = FailureOf([&] { THelpFile::Parse(content, QStringLiteral("x.hlp")); });
    QCOMPARE(failure, QStringLiteral("Le fichier d'aide « x.hlp » n'est pas codé en UTF-8."));
  }

  // Well-formed variations that are topics all the same, or not topics.
  void TopicsFound() {
    // The file is accepted with a BOM, a UTF-8 declaration, a bare DOCTYPE and the XHTML
    // namespace. A comment and blanks before the h1 are allowed, unlike the text "x" in
    // MalformedFiles.
    const QByteArray content =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title> Mon\n aide </title></head><body>"
        "<p>Hors rubrique</p>"
        "<section id=\"context-0\"><!-- note --> <h1>Z\xC3\xA9ro <code>0</code></h1><p>a</p></section>"
        "<div><section id=\"context-4294967295\"><h1>Max</h1><p>b</p></section></div>"
        "<section id=\"autre\"><h1>Pas une rubrique</h1></section>"
        "<div id=\"context-7\"><h1>Pas une rubrique non plus</h1></div>"
        "</body></html>";
    const THelpFile file = THelpFile::Parse(content, QStringLiteral("x.hlp"));
    QCOMPARE(file.Caption(), QStringLiteral("Mon aide"));
    // Markup in a title is reduced to its text: "Zéro <code>0</code>" becomes "Zéro 0".
    QCOMPARE(file.Topic(0).title, QStringLiteral("Zéro 0"));
    // The body keeps what follows the h1; the title is not part of it.
    QCOMPARE(file.Topic(0).body, QStringLiteral("<p>a</p>"));
    QCOMPARE(file.Topic(4294967295u).title, QStringLiteral("Max"));
    // A div with id "context-7" is not a topic, and neither is a section with another id. A
    // section nested in a div still is one.
    QCOMPARE(FailureOf([&] { file.Topic(7); }), message::NoTopic(QStringLiteral("x.hlp"), 7));
  }

  void MissingContext() {
    const THelpFile file =
        THelpFile::Parse(HelpDocument(Topic(1, QStringLiteral("T"), {})), QStringLiteral("Tessolo.hlp"));
    // Pins the French wording of the NoTopic message for a given name and context.
    QCOMPARE(FailureOf([&] { file.Topic(2); }),
             QStringLiteral("Le fichier d'aide « Tessolo.hlp » ne contient pas de rubrique pour le contexte 2."));
  }

  // What a topic keeps of its content.
  void ContentFiltered_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("kept");
    // Formatting, code and kbd elements are kept unchanged.
    QTest::newRow("formatting") << QStringLiteral("<p>Un <b>gras</b>, <code>2*3</code> et <kbd>Tab</kbd></p>")
                                << QStringLiteral("<p>Un <b>gras</b>, <code>2*3</code> et <kbd>Tab</kbd></p>");
    QTest::newRow("lists and tables")
        << QStringLiteral("<ul><li>a</li></ul><table><tr><th>t</th><td>d</td></tr></table>")
        << QStringLiteral("<ul><li>a</li></ul><table><tr><th>t</th><td>d</td></tr></table>");
    // Every attribute is stripped, so the kept <p> has none.
    QTest::newRow("attributes") << QStringLiteral("<p class=\"c\" style=\"color: red\" onclick=\"f()\" id=\"i\">a</p>")
                                << QStringLiteral("<p>a</p>");
    QTest::newRow("script") << QStringLiteral("<p>a</p><script>document.write('x')</script>")
                            << QStringLiteral("<p>a</p>");
    QTest::newRow("resources")
        << QStringLiteral(
               "<img src=\"i.png\" alt=\"image\"/><link rel=\"stylesheet\" href=\"s.css\"/>"
               "<style>p { color: red }</style><object data=\"o\">o</object><iframe src=\"f\">f</iframe>"
               "<embed src=\"e\"/><audio src=\"a\"/><svg><image href=\"i.png\"/></svg><meta http-equiv=\"refresh\"/>")
        << QString();
    QTest::newRow("unknown element with its content")
        << QStringLiteral("<video><p>a</p></video><p>b</p>") << QStringLiteral("<p>b</p>");
    // Anything inside a dropped element goes with it, even elements that would be kept elsewhere.
    QTest::newRow("shown element inside a left-out one")
        << QStringLiteral("<form><p><b>a</b></p></form><p>b</p>") << QStringLiteral("<p>b</p>");
    QTest::newRow("link to another topic")
        << QStringLiteral("<a href=\"#context-2\" title=\"t\" target=\"_blank\">suite</a>")
        << QStringLiteral("<a href=\"#context-2\">suite</a>");
    QTest::newRow("link to the network") << QStringLiteral("<a href=\"https://example.org/\">site</a>")
                                         << QStringLiteral("site");
    QTest::newRow("link to a file") << QStringLiteral("<a href=\"file:///etc/passwd\">fichier</a>")
                                    << QStringLiteral("fichier");
    QTest::newRow("link into another help file") << QStringLiteral("<a href=\"Autre.hlp#context-2\">autre</a>")
                                                 << QStringLiteral("autre");
    // "#context-02" has a leading zero, so the link is dropped and its text kept. An anchor with
    // only a name gives just its text as well.
    QTest::newRow("link to a bad context") << QStringLiteral("<a href=\"#context-02\">x</a><a name=\"n\">y</a>")
                                           << QStringLiteral("xy");
    QTest::newRow("markup characters in text")
        << QStringLiteral("<p>1 &lt; 2 &amp;&amp; \"3\" &gt; 0</p><p><![CDATA[<b>x</b>]]></p>")
        << QStringLiteral("<p>1 &lt; 2 &amp;&amp; &quot;3&quot; &gt; 0</p><p>&lt;b&gt;x&lt;/b&gt;</p>");
    // Void elements are written back in HTML form, without the slash.
    QTest::newRow("void elements") << QStringLiteral("a<br/>b<hr/>c") << QStringLiteral("a<br>b<hr>c");
    // Without namespace processing: a prefixed element is unknown.
    QTest::newRow("prefixed elements")
        << QStringLiteral("<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><p>a</p></m:math>"
                          "<p xmlns=\"http://www.w3.org/1999/xhtml\" x:y=\"z\">b</p>")
        << QStringLiteral("<p>b</p>");
    // Cell attributes are stripped like any others.
    QTest::newRow("attributes of cells")
        << QStringLiteral("<table><tr><td colspan=\"2\" width=\"9\" rowspan=\"3\">a</td></tr></table>")
        << QStringLiteral("<table><tr><td>a</td></tr></table>");
  }
  void ContentFiltered() {
    QFETCH(QString, content);
    QFETCH(QString, kept);
    // The name "x" is used only in messages.
    const THelpFile file = THelpFile::Parse(HelpDocument(Topic(1, QStringLiteral("T"), content)), QStringLiteral("x"));
    QCOMPARE(file.Topic(1).body, kept);
  }

  void LoadFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("failure");
    // Load names the file by its second argument, "N", not by the path it was given.
    QTest::newRow("missing") << QStringLiteral("/nonexistent/Tessolo.hlp")
                             << QStringLiteral("Le fichier d'aide « N » est introuvable dans les dossiers de données de Tessolo.");
    const QString notRegular = QStringLiteral("Le fichier d'aide « N » ne peut pas être lu : ce n'est pas un fichier ordinaire.");
    // A directory, a device and a terminal are each refused with the same message, as not regular
    // files.
    QTest::newRow("directory") << QStringLiteral("/tmp") << notRegular;
    QTest::newRow("device") << QStringLiteral("/dev/zero") << notRegular;
    QTest::newRow("terminal") << QStringLiteral("/dev/tty") << notRegular;
  }
  void LoadFailures() {
    QFETCH(QString, path);
    QFETCH(QString, failure);
    QCOMPARE(FailureOf([&] { THelpFile::Load(path, QStringLiteral("N")); }), failure);
  }

  // A pipe that no one writes would be waited on for ever.
  void LoadPipe() {
    QTemporaryDir dir;
    // encodeName gives the bytes that the C call mkfifo expects. The pipe is removed along with
    // the temporary folder.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.hlp")));
    // Mode 0600 lets the test read the pipe; with no writer, an open for reading would block.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QCOMPARE(FailureOf([&] { THelpFile::Load(QFile::decodeName(fifo), QStringLiteral("N")); }),
             message::NotRegular(QStringLiteral("N")));
  }

  void ContextsOfIdsAndLinks_data() {
    QTest::addColumn<QString>("text");
    // qlonglong holds both -1 and 4294967295, so "none" cannot clash with a real context.
    QTest::addColumn<qlonglong>("id");    // -1: not a topic id
    QTest::addColumn<qlonglong>("link");  // the same text as a link
    QTest::newRow("one") << QStringLiteral("context-1") << 1LL << -1LL;
    // ContextOfId takes "context-n" without '#', and ContextOfLink takes it with '#'. Neither
    // accepts the other's form.
    QTest::newRow("link to one") << QStringLiteral("#context-1") << -1LL << 1LL;
    QTest::newRow("zero") << QStringLiteral("#context-0") << -1LL << 0LL;
    QTest::newRow("largest") << QStringLiteral("#context-4294967295") << -1LL << 4294967295LL;
    // One past the largest quint32, so it is refused as a link too.
    QTest::newRow("too large") << QStringLiteral("#context-4294967296") << -1LL << -1LL;
    QTest::newRow("leading zero") << QStringLiteral("#context-07") << -1LL << -1LL;
    QTest::newRow("sign") << QStringLiteral("#context-+7") << -1LL << -1LL;
    QTest::newRow("blank") << QStringLiteral("#context- 7") << -1LL << -1LL;
    QTest::newRow("other case") << QStringLiteral("#Context-7") << -1LL << -1LL;
    QTest::newRow("with a file") << QStringLiteral("a.hlp#context-7") << -1LL << -1LL;
  }
  void ContextsOfIdsAndLinks() {
    QFETCH(QString, text);
    QFETCH(qlonglong, id);
    QFETCH(qlonglong, link);
    const auto asId = ContextOfId(text);
    const auto asLink = ContextOfLink(text);
    // A nullopt result maps to -1, the row's mark for no context.
    QCOMPARE(asId ? qlonglong(*asId) : -1LL, id);
    QCOMPARE(asLink ? qlonglong(*asLink) : -1LL, link);
  }
};

// QTEST_MAIN makes the application object and runs the slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(THelpFileTest)
#include "help_file_test.moc"
