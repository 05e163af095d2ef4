// The components of the form, over Qt: the list of transcript lines, the
// panel and the edit line with its key-down and key-press events.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <cstdint>
#include <functional>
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

// A panel with a raised edge one pixel wide.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
};

// A single-line edit box. Each key runs OnKeyDown with its virtual-key code
// (13 Enter, 38 Up, 40 Down, ...), then OnKeyPress with each character it
// produces; a handler that sets the key to 0 consumes it, and the edit box
// then does not see it. A failure in a handler is reported and consumes the
// key. Tab and Shift+Tab move the focus and reach neither handler. The
// selection is shown only while the edit box has the focus. A text pasted
// or dropped into it is taken up to its first line break.
class TEdit : public QLineEdit {
 public:
  using KeyDownHandler = std::function<void(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift)>;
  using KeyPressHandler = std::function<void(QObject* Sender, char& Key)>;

  explicit TEdit(QWidget* parent);

  KeyDownHandler OnKeyDown;
  KeyPressHandler OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The font of the program's windows: the closest match of an 8-point sans
// serif, 11 pixels at 96 pixels per inch, scaled by the screen's resolution.
QFont DefaultFont();

// The virtual-key code of a key: never 0, 0xFF for keys without one.
std::uint16_t VirtualKeyCode(int qtKey) noexcept;

}  // namespace tessolo
