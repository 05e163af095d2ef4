// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The decimal separator of the user's locale settings, for the value lines.
// The number reader never takes it: expressions always use ".".
#pragma once

namespace tessolo {

// The decimal separator of the user's locale settings (LC_ALL, else
// LC_NUMERIC, else LANG), read without changing the process's locale.
char ReadDecimalMark();

// The decimal separator of the named locale ("" for the user's settings),
// as one Windows-1252 character. A separator that is not one such
// character, or that is a control character (code below 32, which would
// break the line it stands in), gives ".", and so does a locale that
// cannot be loaded:
//   "fr_FR.UTF-8" -> ','     "C" -> '.'     "fa_IR.UTF-8" (U+066B) -> '.'
char DecimalMarkOfLocale(const char* localeName);

}  // namespace tessolo
