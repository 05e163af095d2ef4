// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main form: the edit line on a panel across the top, the transcript
// list below it and the menu bar with "&Quitter" and "&Aide". It wires keys
// and menu commands to the calculation core and holds no data of its own.
#pragma once

#include <QAction>
#include <QChar>
#include <QMainWindow>
#include <QMenuBar>
#include <string>
#include <string_view>

#include "announcement.h"
#include "edit_line.h"
#include "list_box.h"
#include "panel.h"
#include "tessolo/calculator.h"

namespace tessolo {

class TApplication;

class TTessolo : public QMainWindow, public TCalculatorWindow {
 public:
  TTessolo(TApplication& application, TCalculator& calculator);

  // Components, in the order of the form description.
  TListBox* ListBox1;
  TPanel* Panel1;
  TEdit* Edit1;
  QMenuBar* MainMenu1;
  QAction* Quitter;
  QAction* Aide;

  // Event handlers. Key is Qt's key code or the typed character; setting it
  // to 0 consumes the key.
  void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void Edit1KeyPress(QObject* Sender, QChar& Key);
  void FormActivate(QObject* Sender);
  void QuitterClick(QObject* Sender);
  void AideClick(QObject* Sender);

  // What a calculation needs of the window.
  std::string EditText() const override;
  int LineCount() const override;
  void AppendLine(std::string_view line) override;
  void MakeTopLine(int index) override;
  void ShowErrorDialog(std::string_view message) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs the key handlers on a key of the edit line; gives whether they
  // consumed it.
  bool HandleEditKey(const QKeyEvent& key);
  void PutIntoEdit1(const std::string& text);
  // Has the screen reader speak the transcript's last line.
  void AnnounceLastLine();

  TApplication& application_;
  TCalculator& calculator_;
  TAnnouncement* announcement_;
  bool activated_ = false;
};

}  // namespace tessolo
