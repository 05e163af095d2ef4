// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "list_box.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <algorithm>
#include <limits>
#include <utility>


namespace tessolo {

namespace {

// A scroll bar that is painted again only when what it shows changes: on a
// long list the thumb keeps its place and its least size while lines are
// appended, and painting it again on each line cost as much as the lines.
class TQuietScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  // Whether to paint is decided once the changes of the moment are done:
  // appending a line and scrolling to it change the range, then the value
  // back to what is shown.
  void sliderChange(SliderChange change) override {
    // A transient scroll bar shows itself on each change.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0;
    if (transient || change == SliderOrientationChange) {
      QScrollBar::sliderChange(change);
    } else if (!checkPosted_) {
      checkPosted_ = true;
      QMetaObject::invokeMethod(this, [this] {
        checkPosted_ = false;
        if (Current() != painted_) update();
      }, Qt::QueuedConnection);
    }
  }
  void paintEvent(QPaintEvent* event) override {
    painted_ = Current();
    QScrollBar::paintEvent(event);
  }

 private:
  struct TLook {
    QRect thumb;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const TLook&) const = default;
  };
  TLook Current() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
  }

  // What the last paint showed.
  TLook painted_;
  bool checkPosted_ = false;
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QAbstractItemView(parent), items_(this) {
  setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical, this));
  setModel(&items_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
}

void TListBox::SetTopIndex(int index) {
  if (index < 0 || index >= items_.Count()) return;
  scrollTo(items_.index(index), QAbstractItemView::PositionAtTop);
}

int TListBox::TopIndex() const noexcept { return items_.Count() > 0 ? verticalScrollBar()->value() : -1; }

void TListBox::SetItemHeight(int height) {
  itemHeight_ = std::max(1, height);
  updateGeometries();
  viewport()->update();
}

int TListBox::PageLines() const { return std::max(1, viewport()->height() / itemHeight_); }

int TListBox::LineAt(int y) const {
  return verticalScrollBar()->value() + (y >= 0 ? y / itemHeight_ : -((itemHeight_ - 1 - y) / itemHeight_));
}

bool TListBox::IsLine(const QModelIndex& index) const {
  return index.isValid() && index.model() == &items_ && index.row() < items_.Count();
}

QRect TListBox::visualRect(const QModelIndex& index) const {
  if (!IsLine(index)) return {};
  // Far out of view, a row keeps a place that does not overflow.
  const long long y = static_cast<long long>(index.row() - verticalScrollBar()->value()) * itemHeight_;
  constexpr int kLimit = std::numeric_limits<int>::max() / 2;
  return {0, static_cast<int>(std::clamp<long long>(y, -kLimit, kLimit)), viewport()->width(), itemHeight_};
}

// Any line that would stand at the point, in view or not.
QModelIndex TListBox::indexAt(const QPoint& point) const {
  if (point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = LineAt(point.y());
  return row >= 0 && row < items_.Count() ? items_.index(row) : QModelIndex();
}

void TListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!IsLine(index)) return;
  const int row = index.row();
  const int top = verticalScrollBar()->value();
  const int page = PageLines();
  int value = top;
  switch (hint) {
    case PositionAtTop: value = row; break;
    case PositionAtBottom: value = row - page + 1; break;
    case PositionAtCenter: value = row - (page - 1) / 2; break;
    case EnsureVisible:
      if (row < top) {
        value = row;
      } else if (row >= top + page) {
        value = row - page + 1;
      }
      break;
  }
  // The scroll bar keeps the value within its range.
  verticalScrollBar()->setValue(value);
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers /*modifiers*/) {
  const int count = items_.Count();
  if (count == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return items_.index(0);
  int row = current.row();
  switch (action) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    // A page keeps one line of the last in view.
    case MovePageUp: row -= std::max(1, PageLines() - 1); break;
    case MovePageDown: row += std::max(1, PageLines() - 1); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
  }
  return items_.index(std::clamp(row, 0, count - 1));
}

int TListBox::horizontalOffset() const { return 0; }

int TListBox::verticalOffset() const { return verticalScrollBar()->value() * itemHeight_; }

bool TListBox::isIndexHidden(const QModelIndex& /*index*/) const { return false; }

void TListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  const int first = std::max(0, LineAt(area.top()));
  const int last = std::min(items_.Count() - 1, LineAt(area.bottom()));
  QItemSelection selection;
  if (first <= last && area.right() >= 0 && area.left() < viewport()->width()) {
    selection.select(items_.index(first), items_.index(last));
  }
  selectionModel()->select(selection, command);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.model() != &items_) continue;
    const QRect top = visualRect(items_.index(range.top()));
    const QRect bottom = visualRect(items_.index(range.bottom()));
    region += QRect(top.topLeft(), bottom.bottomRight()).intersected(viewport()->rect());
  }
  return region;
}

void TListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  chosen_ = false;
  updateGeometries();
  // The new lines are painted once the view has moved, if it moves: a part
  // of the view waiting to be painted keeps a scroll from moving its pixels,
  // and the whole view is painted again.
  if (firstUnpainted_ < 0) {
    firstUnpainted_ = start;
    QMetaObject::invokeMethod(this, [this] { PaintNewLines(); }, Qt::QueuedConnection);
  }
}

void TListBox::PaintNewLines() {
  const int first = std::exchange(firstUnpainted_, -1);
  if (first < 0 || first >= items_.Count()) return;
  const int y = std::max(0, visualRect(items_.index(first)).top());
  if (y < viewport()->height()) viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
}

void TListBox::updateGeometries() {
  const int page = PageLines();
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(1);
  bar->setPageStep(page);
  bar->setRange(0, std::max(0, items_.Count() - page));
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

// The scroll bar moves by lines, the viewport by pixels: the lines still in
// view move as they are, and only the lines that come into view are painted.
void TListBox::scrollContentsBy(int dx, int dy) {
  const int pixels = dy * itemHeight_;
  scrollDirtyRegion(dx, pixels);
  viewport()->scroll(dx, pixels);
}

QRect TListBox::FocusRect() const {
  const QModelIndex current = currentIndex();
  return IsLine(current) ? visualRect(current) : QRect(0, 0, viewport()->width(), itemHeight_);
}

void TListBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QStyle::State state = option.state & ~QStyle::State_HasFocus;
  if (state & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
  const QRect area = event->rect();
  const int last = std::min(items_.Count() - 1, LineAt(area.bottom()));
  for (int row = std::max(0, LineAt(area.top())); row <= last; ++row) {
    const QModelIndex index = items_.index(row);
    option.rect = visualRect(index);
    option.state = state;
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
  // The keyboard focus, drawn plainly: a solid frame in the selection's
  // colour, in the colour of selected text on a selected line, and on the
  // first line's place in a list that has no current line, empty or not.
  if (hasFocus() || viewport()->hasFocus()) {
    const QRect frame = FocusRect();
    if (!area.intersects(frame)) return;
    const bool onSelection = selectionModel()->isSelected(currentIndex());
    const int width = std::max(1, itemHeight_ / 13);
    painter.setPen(QPen(option.palette.color(onSelection ? QPalette::HighlightedText : QPalette::Highlight), width,
                        Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const int inset = width / 2;
    painter.drawRect(frame.adjusted(inset, inset, -inset - 1, -inset - 1));
  }
}

int TListBox::LatestLine() const {
  int row = items_.Count() - 1;
  while (row >= 0 && items_.Line(row).empty()) --row;
  return row;
}

void TListBox::focusInEvent(QFocusEvent* event) {
  // Tab into the list after a calculation finds its value line, the line
  // a user wants next, not the line of some earlier visit.
  if (event->reason() != Qt::MouseFocusReason && !chosen_) {
    if (const int latest = LatestLine(); latest >= 0 && latest != currentIndex().row()) {
      choosingLatest_ = true;
      selectionModel()->setCurrentIndex(items_.index(latest), QItemSelectionModel::Clear);
      choosingLatest_ = false;
    }
  }
  QAbstractItemView::focusInEvent(event);
  // The current line is where the keys act: it is always in view.
  if (IsLine(currentIndex())) scrollTo(currentIndex());
  viewport()->update(FocusRect());
  // Qt tells assistive technologies of the list's own focus after this
  // handler; the current line follows it, so that a screen reader moves on
  // to the line and speaks it.
  if (QAccessible::isActive()) QMetaObject::invokeMethod(this, &TListBox::ReportFocusLine, Qt::QueuedConnection);
}

void TListBox::ReportFocusLine() {
  const QModelIndex current = currentIndex();
  if (!hasFocus() || !current.isValid()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(current.row());
  QAccessible::updateAccessibility(&event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
  viewport()->update(FocusRect());
  QAbstractItemView::focusOutEvent(event);
}

// Assistive technologies learn of the line by its row; the line chosen on
// taking the focus is told once the list's own focus is.
void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!choosingLatest_) {
    chosen_ = true;
    if (QAccessible::isActive() && current.isValid() && hasFocus()) ReportFocusLine();
  }
  QAbstractItemView::currentChanged(current, previous);
}

void TListBox::CopyCurrentLine() const {
  const QModelIndex current = currentIndex();
  if (IsLine(current)) QGuiApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

QMenu* TListBox::ContextMenu() {
  if (contextMenu_ == nullptr) {
    // As Qt's own context menus are: the theme's icon, the shortcut shown.
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("ListBoxMenu"));
    QAction* copy = contextMenu_->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("&Copier"));
    copy->setObjectName(QStringLiteral("Copier"));
    copy->setShortcut(QKeySequence::Copy);
    // The list takes Ctrl+C itself; the menu only shows it.
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setShortcutVisibleInContextMenu(true);
    connect(copy, &QAction::triggered, this, &TListBox::CopyCurrentLine);
  }
  return contextMenu_;
}

// A right click makes the line under it current; the Menu key opens the
// menu below the current line.
void TListBox::contextMenuEvent(QContextMenuEvent* event) {
  QPoint place = event->globalPos();
  if (event->reason() == QContextMenuEvent::Mouse) {
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    if (const QModelIndex line = indexAt(point); IsLine(line) && viewport()->rect().contains(point)) {
      setCurrentIndex(line);
    }
  } else {
    const QRect frame = FocusRect().intersected(viewport()->rect());
    place = viewport()->mapToGlobal(frame.isEmpty() ? QPoint() : frame.bottomLeft());
  }
  QMenu* menu = ContextMenu();
  QAction* copy = menu->actions().constFirst();
  copy->setEnabled(IsLine(currentIndex()));
  menu->popup(place);
  // The command is highlighted at once, so that a screen reader says it
  // and Enter chooses it.
  if (copy->isEnabled()) menu->setActiveAction(copy);
  event->accept();
}

void TListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (QAccessible::isActive()) {
    for (const auto& [ranges, kind] : {std::pair{&selected, QAccessible::SelectionAdd},
                                       std::pair{&deselected, QAccessible::SelectionRemove}}) {
      if (ranges->isEmpty()) continue;
      QAccessibleEvent event(this, kind);
      event.setChild(ranges->first().top());
      QAccessible::updateAccessibility(&event);
    }
  }
  QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace tessolo
