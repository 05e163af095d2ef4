// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technologies see of the transcript list: a list whose
// children are its lines, each named by its text.
#pragma once

#include <QAccessibleInterface>

namespace tessolo {

// The accessible interface of a TListBox.
QAccessibleInterface* ListBoxAccessible(const QString& className, QObject* object);

}  // namespace tessolo
