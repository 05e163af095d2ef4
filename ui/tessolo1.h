// The main form: the edit line on a panel across the top, the transcript
// list below it and the menu bar with "&Quitter" and "&Aide". It wires keys
// and menu commands to the calculation core and holds no data of its own.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdint>
#include <string>
#include <string_view>

#include "components.h"
#include "tessolo/calculator.h"

namespace tessolo {

class TTessolo : public QMainWindow, public TCalculatorWindow {
 public:
  explicit TTessolo(TCalculator& calculator);

  // Components, in the order of the form description.
  TListBox* ListBox1;
  TPanel* Panel1;
  TEdit* Edit1;
  QMenuBar* MainMenu1;
  QAction* Quitter;
  QAction* Aide;

  // Event handlers.
  void Edit1KeyDown(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift);
  void Edit1KeyPress(QObject* Sender, char& Key);
  void FormActivate(QObject* Sender);
  void QuitterClick(QObject* Sender);
  void AideClick(QObject* Sender);

  // What a calculation needs of the window.
  std::string EditText() const override;
  int LineCount() const override;
  void AppendLine(std::string_view line) override;
  void MakeTopLine(int index) override;
  void ShowErrorDialog(std::string_view message) override;

  // The layout's measures at a text height of 13 pixels.
  static constexpr int kDesignTextHeight = 13;

 protected:
  bool event(QEvent* event) override;

 private:
  void PutIntoEdit1(const std::string& text);
  void PlaceWindow();

  TCalculator& calculator_;
  bool activated_ = false;
  bool placed_ = false;
};

// The main form, set while it exists.
extern TTessolo* Tessolo;

}  // namespace tessolo
