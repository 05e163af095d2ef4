// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts cross between Qt's Unicode and the core's Windows-1252 here, by the
// program's one conversion (tessolo/windows1252.h).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tessolo {

// Each character as its Windows-1252 byte; a character that Windows-1252
// lacks (and a NUL, which an edit line cannot hold) becomes "?".
std::string ToWindows1252(const QString& text);
// Each byte as its character; the five undefined bytes become "?".
QString FromWindows1252(std::string_view text);

}  // namespace tessolo
