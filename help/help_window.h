// The viewer's window: a topic's title and text, and a button that closes
// it. The text is shown by a browser that loads nothing at all.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "help_request.h"

class QLabel;
class QPushButton;

namespace tessolo::help {

// Rich text that never reaches outside itself: its document refuses every
// resource (images, style sheets, whatever the text names), images are
// drawn as nothing, and links are reported, not opened.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpBrowser(QWidget* parent = nullptr);

  QVariant loadResource(int type, const QUrl& name) override;
};

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(HelpPage page, QWidget* parent = nullptr);

  void ShowPage(HelpPage page);
  const HelpPage& Page() const noexcept { return page_; }

 private:
  // A link to another topic of the same file shows that topic.
  void FollowLink(const QUrl& link);

  HelpPage page_;
  QLabel* title_;
  HelpBrowser* text_;
  QPushButton* close_;
};

}  // namespace tessolo::help
