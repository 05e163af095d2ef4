// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's window: a topic, its title first, in a browser that loads
// nothing at all and takes the keyboard with a caret, and a button that
// closes it.
#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "help_request.h"

namespace tessolo::help {

// Rich text that never reaches outside itself: its document refuses every
// resource (images, style sheets, whatever the text names; the browser's
// own loadResource is never asked), images are drawn as nothing, and links
// are reported, not opened. The caret moves through the text as in an
// editor (Up and Down by line, Ctrl+Home and Ctrl+End to its ends), Tab
// and Shift+Tab go from link to link, Enter follows the one chosen: what
// a screen reader says follows the caret.
class THelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit THelpBrowser(QWidget* parent = nullptr);

 protected:
  // Ctrl+End puts the caret at the start of the last line, not past its
  // end, where a screen reader finds no line to say.
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab select the next or previous link, and tell the
  // accessibility bus, which Qt's browser leaves unaware of it.
  bool focusNextPrevChild(bool next) override;
};

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit THelpWindow(THelpPage page, QWidget* parent = nullptr);

  // Shows a page, the caret at the start of its title.
  void ShowPage(THelpPage page);
  const THelpPage& Page() const noexcept { return page_; }
  // Shows a page that another viewer handed over, the window restored,
  // raised and activated as far as the window system lets it. The page of
  // the context already shown is not laid out again: the text only goes
  // back to its start.
  void Present(THelpPage page);

 private:
  // The caret and the view to the start of the text.
  void ToStart();
  // A link to another topic of the same file shows that topic.
  void FollowLink(const QUrl& link);

  THelpPage page_;
  THelpBrowser* text_;
};

}  // namespace tessolo::help
