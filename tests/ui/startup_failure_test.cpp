// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A failure during start-up, before the main form is created: reported in
// the start-up failure box, and the program ends with exit code 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "startup.h"
#include "tessolo/failures.h"

namespace tessolo {
namespace {

TEST(StartupFailure, IsReportedAndEndsWithCodeOne) {
  QString caption;
  QString text;
  TStartupSeams seams;
  seams.BeforeCreateForm = [&] {
    // Reads the box once it is up, and closes it with Return.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      caption = box->windowTitle();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    throw EOutOfResources();
  };
  char programPath[] = "/usr/bin/tessolo";
  char* argv[] = {programPath, nullptr};
  EXPECT_EQ(RunTessolo(1, argv, seams), 1);
  EXPECT_EQ(caption.toStdString(), "Erreur de l'application");
  EXPECT_EQ(text.toStdString(),
            "Exception EOutOfResources dans le module tessolo \xC3\xA0 00000000.\n"
            "Ne peut ins\xC3\xA9rer une ligne.");
}

}  // namespace
}  // namespace tessolo
