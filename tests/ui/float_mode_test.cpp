// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A library opened in the window's process after start-up, as a plug-in
// would be, sets the thread's rounding mode toward +infinity and the x87
// precision to 24 bits: the transcript of the same expressions is the same
// line for line as before it was loaded.
#include <dlfcn.h>

#include <QtTest>
#include <cfenv>

#include "form_fixture.h"

using namespace tessolo;

class FloatModeTest : public QObject, private testing::TFormFixture {
  Q_OBJECT

 private:
  // Texts whose digits depend on every rounding: quotients, sums of
  // inexact literals, the literal ties, subnormals, more than 19 digits.
  static QStringList Expressions() {
    return {"10/3*3-10",     "1/3",          "2/3",          "0.1+0.2",       "1/7*7",
            "1E126",         "1.000000000000145", "100000000000000.5", "123456789012345678901",
            "1E-320",        "3E-324",       "1E308*1.5/3",  "(1E-308)/3",    "2/3-1/3-1/3",
            "1.7976931348623157E308", "999999999999999.9", "0.000099999999999999995",
            "(1E-5)*(1E-5)", "P*Q/R-S",      "1E6000+1",     "-(1/3)*3"};
  }

  QStringList TranscriptOf(const QStringList& expressions) {
    if (!StartForm()) return {"(the form did not become active)"};
    for (const QString& text : expressions) {
      form_->Edit1->setText(text);
      QTest::keyClick(form_->Edit1, Qt::Key_Return);
    }
    const QStringList lines = Transcript();
    StopForm();
    return lines;
  }

 private slots:
  void ChangedModeChangesNoDigit() {
    const QStringList clean = TranscriptOf(Expressions());
    QCOMPARE(clean.size(), 3 * Expressions().size() - 1);
    QVERIFY(clean.contains(QStringLiteral("P = 0")));

    void* library = dlopen(TESSOLO_FLOAT_MODE_CHANGER, RTLD_NOW);
    QVERIFY2(library != nullptr, dlerror());
    QCOMPARE(std::fegetround(), FE_UPWARD);
    QCOMPARE(TranscriptOf(Expressions()), clean);
    std::fesetround(FE_TONEAREST);
  }
};

TESSOLO_QTEST_MAIN(FloatModeTest)
#include "float_mode_test.moc"
