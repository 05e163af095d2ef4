// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of the help viewer, tessolo-help, for the programs that
// start it:
//
//     tessolo-help FILE CONTEXT
//
// FILE is the bare name of an installed help file, CONTEXT the number of its
// topic. A client starts the viewer detached and never talks to it.
#pragma once

#include <string_view>

namespace tessolo {

// The viewer's binary, the prefix of its messages and its windows' class.
inline constexpr std::string_view kHelpViewerName = "tessolo-help";
// Its desktop entry, without ".desktop": its windows' application id.
inline constexpr std::string_view kHelpViewerDesktopId = "org.tessolo.Tessolo.Help";

}  // namespace tessolo
