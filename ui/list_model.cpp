// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "list_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "tessolo/failures.h"
#include "tessolo/text_conversion.h"

namespace tessolo {

void TStrings::Add(std::string_view line) {
  if (lines_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) throw EOutOfResources();
  const int row = Count();
  // Everything that can fail comes before the model's signals. The room
  // grows by doubling, so that the lines move to new room now and then,
  // not on every append.
  std::string copy(line);
  if (lines_.size() == lines_.capacity()) lines_.reserve(std::max<std::size_t>(64, 2 * lines_.capacity()));
  beginInsertRows({}, row, row);
  lines_.push_back(std::move(copy));
  endInsertRows();
}

int TStrings::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TStrings::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return {};
  }
  return FromWindows1252(Line(index.row()));
}

}  // namespace tessolo
