// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor that bench/window-startup measures tessolo against: the smallest
// Qt 6 Widgets window of tessolo's shape, doing nothing beyond showing it. A
// main window with two commands on its menu bar, an edit line on a panel at
// the top and a list below it, at tessolo's outer size, the edit line given
// the focus. Its title tells its window apart from tessolo's.
//
// Each argument adds one part of tessolo's own start-up, done as tessolo
// does it, so that bench/window-startup --parts can measure its share:
//   french  Qt's French translation (qtbase_fr), which Qt's own texts need
//   icon    the program's icon, in all its sizes, as the window's
//   font    the program's font, DefaultFont()
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cstring>

#include "application.h"
#include "tessolo/qt_support.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "french") == 0) tessolo::qtsupport::InstallFrenchQtTexts(application);
    if (std::strcmp(argv[index], "icon") == 0) QApplication::setWindowIcon(tessolo::qtsupport::ProgramIcon());
    if (std::strcmp(argv[index], "font") == 0) QApplication::setFont(tessolo::DefaultFont());
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Window start-up baseline"));
  window.menuBar()->addAction(QStringLiteral("&Quitter"), &application, &QApplication::quit);
  window.menuBar()->addAction(QStringLiteral("&Aide"));

  auto* client = new QWidget(&window);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* panel = new QFrame(client);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(4, 4, 4, 4);
  auto* edit = new QLineEdit(panel);
  panelLayout->addWidget(edit);
  layout->addWidget(panel);
  layout->addWidget(new QListWidget(client), 1);
  window.setCentralWidget(client);

  window.resize(509, 310);
  window.show();
  edit->setFocus();
  return application.exec();
}
