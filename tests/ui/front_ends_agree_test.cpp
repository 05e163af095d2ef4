// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window and the console turn the same typed text into the same
// Windows-1252 bytes, character for character: both convert through the
// program's one conversion. Each text follows "1" and 300 blanks, beyond
// the 255 characters that are evaluated, so that the calculation succeeds
// and its expression line carries the converted text.
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.h"
#include "form_fixture.h"
#include "tessolo/calculator.h"
#include "tessolo/windows1252.h"

using namespace tessolo;

class FrontEndsAgreeTest : public QObject, private testing::TFormFixture {
  Q_OBJECT

 private:
  static QString Prefix() { return QStringLiteral("1") + QString(300, QLatin1Char(' ')); }

  // The expression line that the window appends for the text, in bytes.
  std::string WindowLine(const QString& text) {
    form_->Edit1->setText(Prefix() + text);
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    return form_->ListBox1->Items().Count() > 0 ? form_->ListBox1->Items().Line(0) : std::string("(none)");
  }

  // The expression line that the console writes for the text, UTF-8 in and
  // out, turned back into bytes.
  static std::string ConsoleLine(const QString& text) {
    const QByteArray input = (Prefix() + text).toUtf8() + '\n';
    std::FILE* in = fmemopen(const_cast<char*>(input.constData()), static_cast<std::size_t>(input.size()), "r");
    char* written = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&written, &size);
    std::FILE* messages = std::fopen("/dev/null", "w");
    const int code = TConsole({in, out, messages}).Run();
    std::fclose(in);
    std::fclose(out);
    std::fclose(messages);
    std::string transcript(written, size);
    std::free(written);
    if (code != 0) return "(exit code " + std::to_string(code) + ")";
    return windows1252::FromUtf8(transcript.substr(0, transcript.find('\n')));
  }

 private slots:
  void init() { QVERIFY(StartForm()); }
  void cleanup() { StopForm(); }

  void SameBytes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QStringLiteral("+ 2") << QByteArray("+ 2");
    QTest::newRow("Latin-1 letter") << QStringLiteral("\u00E9\u00FF") << QByteArray("\xE9\xFF");
    QTest::newRow("no-break space") << QStringLiteral("\u00A0") << QByteArray("\xA0");
    QTest::newRow("the set's own 0x80 to 0x9F") << QStringLiteral("\u20AC\u0153\u2014") << QByteArray("\x80\x9C\x97");
    QTest::newRow("C1 code point the set leaves undefined") << QStringLiteral("\u0081\u009D") << QByteArray("??");
    QTest::newRow("outside the set") << QStringLiteral("\u4E2D") << QByteArray("?");
    QTest::newRow("beyond 16 bits, one character") << QStringLiteral("\U0001F600") << QByteArray("?");
    QTest::newRow("NUL") << QString(QChar(u'\0')) << QByteArray("?");
  }
  void SameBytes() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    const std::string expected = "P = 1" + std::string(300, ' ') + bytes.toStdString();
    QCOMPARE(WindowLine(typed), expected);
    QCOMPARE(ConsoleLine(typed), expected);
  }
};

TESSOLO_QTEST_MAIN(FrontEndsAgreeTest)
#include "front_ends_agree_test.moc"
