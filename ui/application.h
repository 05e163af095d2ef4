// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: the help command, the failure guard every entry
// point from Qt goes through, and the notice that the system's settings
// changed.
#pragma once

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

namespace tessolo {

// The font of the program's windows: the closest match of an 8-point sans
// serif, 11 pixels at 96 pixels per inch, scaled by the screen's resolution.
QFont DefaultFont();

class TApplication : public QApplication {
  Q_OBJECT

 public:
  // Starts a program detached from this one; gives whether it started.
  using TLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

  // argc must outlive the application, as for QApplication. Every window
  // of the program shows the program's icon and draws its texts in
  // DefaultFont(); Qt's own texts (the edit line's context menu) are French.
  TApplication(int& argc, char** argv);

  // The caption of the failure reports.
  void SetTitle(QString title) { title_ = std::move(title); }
  // The help file handed to the help viewer, a bare file name.
  void SetHelpFile(QString file) { helpFile_ = std::move(file); }

  // Asks the help viewer for a context of the help file: starts
  // "tessolo-help FILE CONTEXT", which hands the request to the viewer that
  // already shows the file, if any; gives whether it started. The viewer
  // reports a missing file or topic itself.
  bool HelpContext(quint32 context);
  // What takes the viewer's command line; tests put their own in place.
  void SetHelpLauncher(TLauncher launcher) { helpLauncher_ = std::move(launcher); }

  // Runs code that Qt calls into; a failure escaping it is reported in a
  // box captioned with the title and goes no further. Gives whether the
  // code ran to its end.
  template <typename Code>
  bool Guarded(Code&& code) noexcept {
    try {
      std::forward<Code>(code)();
      return true;
    } catch (...) {
      ReportCurrentFailure(std::current_exception());
      return false;
    }
  }

 signals:
  // The system's settings changed (locale, theme, palette, font): the
  // decimal separator may have changed with them.
  void SettingsChanged();

 protected:
  // Every event passes here: a failure that escapes its handling anywhere
  // (painting, the list's keys, the clipboard) is reported, and the loop
  // goes on. The handlers above guard themselves, so that their failures
  // never unwind through Qt's own frames; this is the last resort.
  bool notify(QObject* receiver, QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReportCurrentFailure(std::exception_ptr failure) noexcept;

  QString title_;
  QString helpFile_;
  TLauncher helpLauncher_;
  // Whether a failure report is up: a failure while it is (the same
  // painting failing again, say) is not stacked on top of it.
  bool reporting_ = false;
};

}  // namespace tessolo
