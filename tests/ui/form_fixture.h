// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main form on Qt's offscreen platform, made as the program makes it,
// for the window's tests; and the tests' main, with the program's
// application object.
#pragma once

#include <QStringList>
#include <QTest>
#include <memory>

#include "application.h"
#include "list_model.h"
#include "tessolo/calculator.h"
#include "tessolo1.h"

namespace tessolo::testing {

class TFormFixture {
 protected:
  static TApplication& App() { return *static_cast<TApplication*>(qApp); }

  // Gives the application its title and help file, creates the form, shows
  // it and waits until it is active; the help viewer is started through
  // `launcher`. Gives whether the form became active.
  bool StartForm(TApplication::TLauncher launcher = [](const QString&, const QStringList&) { return true; }) {
    App().SetTitle(QStringLiteral("Tessolo"));
    App().SetHelpFile(QStringLiteral("Tessolo.hlp"));
    App().SetHelpLauncher(std::move(launcher));
    calculator_ = std::make_unique<TCalculator>();
    ownedForm_ = std::make_unique<TTessolo>(App(), *calculator_);
    form_ = ownedForm_.get();
    form_->show();
    return QTest::qWaitForWindowActive(form_);
  }
  void StopForm() {
    form_ = nullptr;
    ownedForm_.reset();
    calculator_.reset();
  }

  // The transcript as the list shows it.
  QStringList Transcript() const {
    QStringList lines;
    const TStrings& items = form_->ListBox1->Items();
    for (int i = 0; i < items.Count(); ++i) lines << items.data(items.index(i), Qt::DisplayRole).toString();
    return lines;
  }

  std::unique_ptr<TCalculator> calculator_;
  std::unique_ptr<TTessolo> ownedForm_;
  TTessolo* form_ = nullptr;
};

}  // namespace tessolo::testing

// QTEST_MAIN, with the program's application object in place of Qt's.
#define TESSOLO_QTEST_MAIN(TestObject)                        \
  int main(int argc, char** argv) {                           \
    tessolo::TApplication application(argc, argv);            \
    application.setAttribute(Qt::AA_Use96Dpi, true);          \
    TestObject test;                                          \
    QTEST_SET_MAIN_SOURCE_PATH                                \
    return QTest::qExec(&test, argc, argv);                   \
  }
