// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window and the help viewer need of Qt, done one way for both:
// Qt's own texts in French, Qt's fatal message during start-up and the
// program's icon; and, for the window, its placement once the window
// manager has framed it.
#pragma once

#include <QIcon>
#include <QMargins>
#include <QObject>
#include <functional>

class QCoreApplication;
class QEvent;
class QWidget;

namespace tessolo::qtsupport {

// Installs the French translation of Qt's own texts (the buttons of its
// dialogs, the edit line's context menu), from Qt's translation folder;
// gives whether it was there. The translator belongs to the application.
bool InstallFrenchQtTexts(QCoreApplication& application);

// The program's icon in several sizes: the title bar, the task bar and the
// task switcher each take the one that fits.
QIcon ProgramIcon();

// What becomes of Qt's messages other than the fatal one while start-up
// runs: passed on to the handler that was installed before, or held back
// until start-up ends, and dropped if it fails.
enum class TStartupNotes { kPassOn, kHoldBack };

// Qt ends the process itself when it cannot open a display or set up its
// platform, by a fatal message. From this call until EndStartup, such a
// message calls report, which tells the user in French, and the process
// ends right there with exit code 1: nothing unwinds through Qt's frames.
// Call it before the application object is made. Every other message, and
// every message after start-up, goes to the handler installed before. It
// also keeps GTK, which a platform theme may start inside the process, from
// putting a second accessible application of the program on the
// accessibility bus.
void BeginStartup(void (*report)(), TStartupNotes notes);
// Start-up is over: the notes held back go to standard error.
void EndStartup();

// Places a top-level window by its outer size, which includes the frame
// that a window manager adds. That frame is known only once the window is
// framed, some moves and resizes after it was shown, and there is none
// without a window manager. place(frame, framed) runs from the event loop
// after each show, move and resize of the visible window, with the frame
// margins that count toward the outer size, until it ran framed. On
// Wayland a size is that of the contents and no margins count; the window
// is framed there once Qt has drawn its own title bar on it (a compositor
// that draws none), which the compositor may have taken out of the
// window's size. The placement belongs to the window.
class TFramePlacement final : public QObject {
 public:
  using TPlace = std::function<void(const QMargins& frame, bool framed)>;
  TFramePlacement(QWidget& window, TPlace place);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run();

  QWidget& window_;
  TPlace place_;
  bool framed_ = false;
};

}  // namespace tessolo::qtsupport
