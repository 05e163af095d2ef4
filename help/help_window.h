// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's window: a topic's title and text, and a button that closes
// it. The text is shown by a browser that loads nothing at all.
#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "help_request.h"

class QLabel;

namespace tessolo::help {

// Rich text that never reaches outside itself: its document refuses every
// resource (images, style sheets, whatever the text names; the browser's
// own loadResource is never asked), images are drawn as nothing, and links
// are reported, not opened.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
};

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(HelpPage page, QWidget* parent = nullptr);

  // Shows a page at the top of its text.
  void ShowPage(HelpPage page);
  const HelpPage& Page() const noexcept { return page_; }
  // Shows a page that another viewer handed over, the window restored,
  // raised and activated as far as the window system lets it. The page of
  // the context already shown is not laid out again: the text only goes
  // back to its top.
  void Present(HelpPage page);

 private:
  // A link to another topic of the same file shows that topic.
  void FollowLink(const QUrl& link);

  HelpPage page_;
  QLabel* title_;
  HelpBrowser* text_;
};

}  // namespace tessolo::help
