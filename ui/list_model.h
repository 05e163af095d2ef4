// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The transcript lines: kept in Windows-1252, turned into Unicode only for
// the rows that are shown.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

namespace tessolo {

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

}  // namespace tessolo
