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
#include <string_view>

namespace tessolo {

// The help command that shows the topic of a context number; the only one
// the viewer supports.
inline constexpr std::uint32_t HELP_CONTEXT = 1;

// The viewer's program name: its binary, and the prefix of its messages.
inline constexpr std::string_view kHelpViewerName = "tessolo-help";

}  // namespace tessolo
