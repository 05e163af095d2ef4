// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of the help viewer, tessolo-help, for the programs that
// start it:
//
//     tessolo-help <owner> <file> <command> <context>
//
// <owner> is the native id of the asking window (0 for none), <file> the
// bare name of a help file installed with Tessolo, <command> HELP_CONTEXT
// and <context> the topic's number; the numbers are decimal. A client
// starts the viewer detached and never talks to it: a viewer that finds
// another showing the file hands the request over itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessolo {

// The help command that shows the topic of a context; the only one the
// viewer supports.
inline constexpr std::uint32_t HELP_CONTEXT = 1;

// The viewer's program name: its binary, the prefix of its messages and
// its windows' class.
inline constexpr std::string_view kHelpViewerName = "tessolo-help";
// Its desktop entry, without ".desktop": its windows' application id.
inline constexpr std::string_view kHelpViewerDesktopId = "org.tessolo.Tessolo.Help";

}  // namespace tessolo
