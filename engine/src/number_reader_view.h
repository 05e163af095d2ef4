// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The number reader on a view, for the parts of a text that the evaluator
// offers it without copying them.
#pragma once

#include <optional>
#include <string_view>

namespace tessolo::detail {

// ReadNumber on a text of at most 255 characters.
std::optional<long double> ReadNumber(std::string_view text);

}  // namespace tessolo::detail
