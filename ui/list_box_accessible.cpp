// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "list_box_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <unordered_map>

#include "list_box.h"

namespace tessolo {

namespace {

// One line of the list, made when an assistive technology first asks for it.
class TLineAccessible : public QAccessibleInterface {
 public:
  // Holds the list by QPointer, so a line whose list is gone reads as invalid instead of touching
  // a destroyed widget.
  TLineAccessible(TListBox* list, int row) : list_(list), row_(row) {}

  // A line stays valid only while its list exists and its row is below the list's count; child()
  // never makes a negative row.
  bool isValid() const override { return list_ && row_ < list_->Items().Count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name || !isValid()) return {};
    // The name is the model's accessible text, which the model gives as the line's converted text.
    return Index().data(Qt::AccessibleTextRole).toString();
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect inView = list_->visualRect(Index()).intersected(list_->viewport()->rect());
    return inView.isEmpty() ? QRect() : QRect(list_->viewport()->mapToGlobal(inView.topLeft()), inView.size());
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QModelIndex index = Index();
    state.selectable = true;
    state.focusable = true;
    state.selected = list_->selectionModel()->isSelected(index);
    state.focused = list_->hasFocus() && list_->currentIndex() == index;
    // An empty rect means the line is out of view.
    if (rect().isEmpty()) state.invisible = state.offscreen = true;
    return state;
  }

  int Row() const noexcept { return row_; }

 private:
  QModelIndex Index() const { return list_->Items().index(row_); }

  QPointer<TListBox> list_;
  int row_;
};

class TListBoxAccessible : public QAccessibleWidget {
 public:
  explicit TListBoxAccessible(TListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
  ~TListBoxAccessible() override {
    // Each line interface was registered with Qt when made, so it is deleted through its id, by
    // the list's interface.
    for (const auto& [row, id] : lines_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return List()->Items().Count(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Each row gets one interface, kept by its id, so the same line is handed back on every
    // request.
    if (const auto found = lines_.find(index); found != lines_.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* line = new TLineAccessible(List(), index);
    // Registration gives Qt the interface and an id under which it is found again.
    lines_.emplace(index, QAccessible::registerAccessibleInterface(line));
    return line;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    // Only a list item whose parent is this list's interface is taken for one of its lines before
    // the cast.
    if (child == nullptr || child->role() != QAccessible::ListItem || child->parent() != this) return -1;
    return static_cast<const TLineAccessible*>(child)->Row();
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // indexAt also answers for lines out of view, so a point outside the viewport is refused
    // first.
    const QPoint point = List()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = List()->viewport()->rect().contains(point) ? List()->indexAt(point) : QModelIndex();
    return index.isValid() ? child(index.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = List()->currentIndex();
    // A line has the focus only while the list itself has it.
    return List()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
  }

 private:
  TListBox* List() const { return static_cast<TListBox*>(widget()); }

  // The lines' interfaces made so far, by row; the lines never change place.
  mutable std::unordered_map<int, QAccessible::Id> lines_;
};

}  // namespace

QAccessibleInterface* ListBoxAccessible(const QString& className, QObject* object) {
  // Only the exact class name matches; any other class gets null, leaving it to other factories.
  if (className != QLatin1String(TListBox::staticMetaObject.className())) return nullptr;
  return new TListBoxAccessible(static_cast<TListBox*>(object));
}

}  // namespace tessolo
