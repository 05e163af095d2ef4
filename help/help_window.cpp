// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSize>
#include <QSizeF>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "tessolo/qt_support.h"

namespace tessolo::help {

namespace {

// A document that loads no resource. The default one asks the browser's
// loadResource, which reads local files: this one answers nothing, and the
// browser is never asked.
class SealedDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Takes the place of the layout's image handler, which reads an image
// file by its name when the document gives no image.
class NoImage : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {0, 0}; }
  void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// The viewer's own look for topics; the file cannot bring styles of its own.
constexpr char kTopicStyle[] =
    "h2 { margin-top: 12px; }"
    "td, th { padding: 2px 12px 2px 0px; }"
    "pre { margin-left: 16px; }";

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  auto* document = new SealedDocument(this);
  document->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoImage(document));
  document->setDefaultStyleSheet(QString::fromLatin1(kTopicStyle));
  setDocument(document);
  setOpenLinks(false);
  setWordWrapMode(QTextOption::WordWrap);
}

HelpWindow::HelpWindow(HelpPage page, QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), text_(new HelpBrowser(this)) {
  setWindowIcon(qtsupport::ProgramIcon());
  title_->setObjectName(QStringLiteral("title"));
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  QFont heading = title_->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.4);
  title_->setFont(heading);
  text_->setObjectName(QStringLiteral("text"));
  auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
  close->setObjectName(QStringLiteral("close"));
  close->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);

  connect(close, &QPushButton::clicked, this, &QWidget::close);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  connect(text_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);

  // A topic gets room to read; a message needs only a few lines.
  resize(page.IsTopic ? QSize(560, 620) : QSize(480, 200));
  ShowPage(std::move(page));
}

void HelpWindow::ShowPage(HelpPage page) {
  page_ = std::move(page);
  setWindowTitle(page_.Caption);
  title_->setText(page_.Title);
  text_->setHtml(page_.Body);
  text_->verticalScrollBar()->setValue(0);
}

void HelpWindow::Present(HelpPage page) {
  if (page.Context && page.Context == page_.Context && page.File == page_.File) {
    text_->verticalScrollBar()->setValue(0);
  } else {
    ShowPage(std::move(page));
  }
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void HelpWindow::FollowLink(const QUrl& link) {
  // Called from Qt's signal dispatch: nothing may leave it as an exception.
  try {
    if (!page_.File) return;
    if (const auto context = ContextOfLink(link.toString())) ShowPage(TopicPage(page_.File, *context));
  } catch (...) {
    // Even the message could not be shown.
    Report(MessageOf(std::current_exception()));
  }
}

}  // namespace tessolo::help

#include "help_window.moc"
