// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_window.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

#include "tessolo/qt_support.h"

namespace tessolo::help {

namespace {

// The viewer's own look for topics; the file cannot bring styles of its own.
constexpr char kTopicStyle[] =
    "h2 { margin-top: 12px; } td, th { padding: 2px 12px 2px 0px; } pre { margin-left: 16px; }";

}  // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  document()->setDefaultStyleSheet(QString::fromLatin1(kTopicStyle));
  setOpenLinks(false);
  setWordWrapMode(QTextOption::WordWrap);
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
}

void THelpBrowser::keyPressEvent(QKeyEvent* event) {
  if (!event->matches(QKeySequence::MoveToEndOfDocument)) return QTextBrowser::keyPressEvent(event);
  // In one move, which a screen reader takes as one.
  QTextCursor last = textCursor();
  last.movePosition(QTextCursor::End);
  last.movePosition(QTextCursor::StartOfLine);
  setTextCursor(last);
}

bool THelpBrowser::focusNextPrevChild(bool next) {
  const QTextCursor before = textCursor();
  if (!QTextBrowser::focusNextPrevChild(next)) return false;
  const QTextCursor link = textCursor();
  if (hasFocus() && link != before) {
    // The caret first: after a selection of unknown cause, Orca hears no change.
    QAccessibleTextCursorEvent caret(this, link.position());
    QAccessible::updateAccessibility(&caret);
    QAccessibleTextSelectionEvent selection(this, link.selectionStart(), link.selectionEnd());
    QAccessible::updateAccessibility(&selection);
  }
  return true;
}

THelpWindow::THelpWindow(THelpPage page, QWidget* parent) : QWidget(parent), text_(new THelpBrowser(this)) {
  setWindowIcon(qtsupport::ProgramIcon());
  text_->setObjectName(QStringLiteral("text"));
  auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
  close->setObjectName(QStringLiteral("close"));
  // Enter in the text follows a link; it never closes the window.
  close->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  setFocusProxy(text_);

  connect(close, &QPushButton::clicked, this, &QWidget::close);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  connect(text_, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);

  // A topic gets room to read; a message needs only a few lines.
  resize(page.isTopic ? QSize(560, 620) : QSize(480, 200));
  ShowPage(std::move(page));
}

void THelpWindow::ShowPage(THelpPage page) {
  page_ = std::move(page);
  setWindowTitle(page_.caption);
  // The title is the text's first line, where the caret starts.
  text_->setHtml(QStringLiteral("<h1>%1</h1>").arg(page_.title.toHtmlEscaped()) + page_.body.trimmed());
  text_->moveCursor(QTextCursor::Start);
  // The caret in view is not enough: the title's margin above it too.
  text_->verticalScrollBar()->setValue(0);
  text_->setFocus();
}

void THelpWindow::Present(THelpPage page) {
  ShowPage(std::move(page));
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void THelpWindow::FollowLink(const QUrl& link) {
  // Called from Qt's signal dispatch: nothing may leave it as an exception.
  try {
    if (!page_.file) return;
    if (const auto context = ContextOfLink(link.toString())) ShowPage(TopicPage(page_.file, *context));
  } catch (...) {
    // Even the message could not be shown.
    Report(MessageOf(std::current_exception()));
  }
}

}  // namespace tessolo::help

