// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technologies see of the transcript list: a list whose
// children are its lines, each named by its text.
#pragma once

namespace tessolo {

// Makes every TListBox show itself so; installed once for the process.
void InstallListBoxAccessibility();

}  // namespace tessolo
