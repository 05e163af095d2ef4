// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/help_command.h"

#include <cstdlib>
#include <memory>

#include "help_lookup.h"
#include "viewer_channel.h"

namespace tessolo {

// True only when the running viewer answered that it showed the file or a message; on false, the
// caller starts a viewer.
bool AskRunningViewer(const std::string& viewer, const std::string& file, std::uint32_t context,
                      std::uint64_t owner) noexcept {
  try {
    const std::string programDir = help::ProgramDir(viewer);
    if (programDir.empty()) return false;
    const auto found = help::FindHelpFile(file, programDir);
    if (!found) return false;
    // realpath allocates the resolved absolute path with malloc, so the unique_ptr frees it with
    // std::free; it gives null when the path cannot be resolved.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(found->c_str(), nullptr), &std::free);
    if (!resolved) return false;
    const help::TAnswer answer = help::SendRequest({resolved.get(), context, owner}, 2000);
    return answer == help::TAnswer::kShown || answer == help::TAnswer::kMessage;
  } catch (...) {
    // Out of memory: start a viewer, which reports it.
    return false;
  }
}

}  // namespace tessolo
