// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of the help viewer, tessolo-help, for the programs that
// start it:
//
//     tessolo-help <owner> <file> <command> <context>
//
// <owner> is the native id of the asking window (0 for none), <file> the
// help file, <command> HELP_CONTEXT and <context> the topic's number; the
// numbers are decimal. Standard C++ only, so that any client can use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessolo {

// The help command that shows the topic of a context number; the only one
// the viewer supports.
inline constexpr std::uint32_t HELP_CONTEXT = 1;

// The viewer's program name: its binary, and the prefix of its messages.
inline constexpr std::string_view kHelpViewerName = "tessolo-help";

// Each help file has one viewer among the user's processes. Before starting
// a viewer, a client asks the one that may already show the help file:
// viewer is the path of the viewer's binary (a bare file name is looked up
// relative to its folder, as the viewer does), file and context as on the
// command line. Gives true when a running viewer of that file took the
// request: it shows the context and raises its window, and no viewer is to
// be started. Gives false when none runs (or the user has no private
// runtime folder, $XDG_RUNTIME_DIR): start one. Waits at most two seconds,
// and only on a viewer that does not answer; never throws.
bool AskRunningViewer(const std::string& viewer, const std::string& file, std::uint32_t context,
                      std::uint64_t owner = 0) noexcept;

}  // namespace tessolo
