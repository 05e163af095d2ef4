// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's window: a topic, its title first, in a browser that takes
// the keyboard with a caret, and a button that closes it.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "help_request.h"

namespace tessolo::help {

// The reader's rich text, links reported, not opened. A caret moves through
// it (Up, Down, Ctrl+Home, Ctrl+End), Tab from link to link, Enter follows
// the one chosen: a screen reader says what the caret reaches.
class THelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit THelpBrowser(QWidget* parent = nullptr);

 protected:
  // Ctrl+End to the start of the last line: past its end a screen reader
  // finds no line to say.
  void keyPressEvent(QKeyEvent* event) override;
  // Tells the accessibility bus of the link that Tab selects, which Qt's
  // browser leaves unaware of it.
  bool focusNextPrevChild(bool next) override;
};

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit THelpWindow(THelpPage page, QWidget* parent = nullptr);

  // Shows a page, the caret at the start of its title.
  void ShowPage(THelpPage page);
  const THelpPage& Page() const noexcept { return page_; }
  // Shows a page that another viewer handed over, the window raised and
  // activated as far as the window system lets it.
  void Present(THelpPage page);

 private:
  void FollowLink(const QUrl& link);

  THelpPage page_;
  THelpBrowser* text_;
};

}  // namespace tessolo::help
