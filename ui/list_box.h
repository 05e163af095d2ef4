// The transcript list: its lines and the view that shows them.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <string>
#include <string_view>
#include <vector>

namespace tessolo {

// The transcript lines, kept in Windows-1252 and turned into Unicode only
// for the rows that are shown.
class TStrings : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int Count() const noexcept { return static_cast<int>(lines_.size()); }
  // Appends a line; throws EOutOfResources once the list holds the most
  // lines that a list can count.
  void Add(std::string_view line);
  const std::string& Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<std::string> lines_;
};

// A list of plain text lines with a vertical scroll bar only; lines wider
// than the list are cut off at its right edge. The scroll bar counts lines:
// its value is the top line.
//
// The rows all have one height, so where a row stands follows from its
// number and the top line. The list places them so itself instead of
// QListView's layout, which lays out every row again on each append: an
// append costs the same at 10 lines and at 100,000.
class TListBox : public QListView {
 public:
  explicit TListBox(QWidget* parent);

  TStrings& Items() noexcept { return items_; }
  // Scrolls so that the line is the top line, or as near as the scroll
  // range allows.
  void SetTopIndex(int index);
  // The row height, in pixels.
  void SetItemHeight(int height);
  int TopIndex() const;

  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  QSize viewportSizeHint() const override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  int RowHeight() const;
  // The lines wholly in view, at least 1.
  int PageLines() const;
  // The line at a height in the viewport, which may lie outside the list.
  int LineAt(int y) const;
  void PaintNewLines();

  TStrings items_;
  // The first line appended and not painted yet, or -1.
  int firstUnpainted_ = -1;
};

}  // namespace tessolo
