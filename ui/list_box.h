// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The transcript list: plain text lines of one height, a vertical scroll
// bar only; lines wider than the list are cut off at its right edge.
#pragma once

#include <QAbstractItemView>

class QMenu;

#include "list_model.h"

namespace tessolo {

// The rows all have one height, so where a row stands follows from its
// number and the top line; the scroll bar counts lines and its value is the
// top line. Appending a line costs the same at 10 lines and at 100,000, and
// a scroll moves the pixels of the lines that stay in view.
class TListBox : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent);

  TStrings& Items() noexcept { return items_; }
  const TStrings& Items() const noexcept { return items_; }
  // Scrolls so that the line is the top line, or as near as the scroll
  // range allows.
  void SetTopIndex(int index);
  int TopIndex() const noexcept;
  // The row height, in pixels.
  void SetItemHeight(int height);
  int ItemHeight() const noexcept { return itemHeight_; }

  // Puts the current line's text on the clipboard, if there is one.
  void CopyCurrentLine() const;
  // The context menu, made when first asked for: "Copier", Ctrl+C.
  QMenu* ContextMenu();

  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;

  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  // The lines wholly in view, at least 1.
  int PageLines() const;
  // The line at a height in the viewport, which may lie outside the list.
  int LineAt(int y) const;
  bool IsLine(const QModelIndex& index) const;
  // Where the keyboard focus is drawn: the current line, or the first
  // line's place while there is none.
  QRect FocusRect() const;
  void PaintNewLines();
  // Tells assistive technologies that the current line has the focus.
  void ReportFocusLine();
  // The last line that holds text (a calculation's value line), or -1.
  int LatestLine() const;

  TStrings items_;
  int itemHeight_ = 13;
  // The first line appended and not painted yet, or -1.
  int firstUnpainted_ = -1;
  // Whether the current line was set other than by the list itself since
  // lines were last appended: until then, taking the focus by the keyboard
  // makes the latest line current.
  bool chosen_ = false;
  bool choosingLatest_ = false;
  QMenu* contextMenu_ = nullptr;
};

}  // namespace tessolo
