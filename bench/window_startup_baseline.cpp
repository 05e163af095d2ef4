// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor that bench/window-startup measures tessolo against: the smallest
// Qt 6 Widgets window of tessolo's shape, doing nothing beyond showing it. A
// main window with two commands on its menu bar, an edit line on a panel at
// the top and a list below it, at tessolo's outer size, the edit line given
// the focus. Its title tells its window apart from tessolo's.
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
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
