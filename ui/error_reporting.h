// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How failures reach the user: the error dialog for a malformed
// expression, the failure handler's message box, and the report of a
// failure during start-up.
#pragma once

#include <QString>
#include <exception>
#include <string_view>

namespace tessolo {

// Shows the message in the error dialog "Erreur" and returns once it is
// closed.
void ShowErrorDialog(const QString& message);

// Shows the failure in a message box captioned with the application's
// title, its message followed by one "."; the program's other windows take
// no input meanwhile. Never throws.
void ReportFailure(const QString& title, std::exception_ptr failure) noexcept;

// Reports a failure outside all event handling, in a message box captioned
// "Erreur de l'application" or, while no application object exists, on
// standard error. The program's path is UTF-8, as the command line gives
// it: its file name is shown with every character it has.
void ReportStartupFailure(std::exception_ptr failure, std::string_view programPath) noexcept;
// The same report on standard error only, for when no display can be opened.
void ReportStartupFailureOnStandardError(std::exception_ptr failure, std::string_view programPath) noexcept;

}  // namespace tessolo
