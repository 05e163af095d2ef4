// The main form on Qt's offscreen platform, made as the program makes it,
// for the window's tests.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <memory>

#include "application.h"
#include "tessolo/calculator.h"
#include "tessolo/number_text.h"
#include "tessolo1.h"

namespace tessolo::testing {

class FormFixture {
 protected:
  // Creates the application object and the form, shows the form and waits
  // until it is active; the help viewer is started through `launcher`.
  // Gives whether the form became active.
  bool StartForm(TApplication::Launcher launcher = [](const QString&, const QStringList&) { return true; }) {
    DecimalMark = '.';
    app_ = std::make_unique<TApplication>(*qApp);
    app_->Title = QStringLiteral("Tessolo");
    app_->HelpFile = QStringLiteral("Tessolo.hlp");
    app_->StartDetached = std::move(launcher);
    calculator_ = std::make_unique<TCalculator>();
    app_->CreateForm(form_, *calculator_);
    form_->show();
    return QTest::qWaitForWindowActive(form_);
  }
  void StopForm() {
    app_.reset();
    form_ = nullptr;
  }

  // The transcript as the list shows it.
  QStringList Transcript() const {
    QStringList lines;
    const TStrings& items = form_->ListBox1->Items();
    for (int i = 0; i < items.Count(); ++i) lines << items.data(items.index(i), Qt::DisplayRole).toString();
    return lines;
  }

  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TCalculator> calculator_;
  TTessolo* form_ = nullptr;
};

}  // namespace tessolo::testing
