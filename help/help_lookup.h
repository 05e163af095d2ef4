// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the viewer finds the help file a command line names, in standard
// C++ and POSIX, so that a client of the viewer finds the same file.
#pragma once

#include <optional>
#include <string>

namespace tessolo::help {

// The folder of the installed help file relative to the viewer's folder.
std::string InstalledDataDirFromProgram();

// The path of the help file named in a request, or nothing when a bare
// name is in none of the viewer's folders. A name with a "/" is the path it
// is. A bare name is looked up only in the viewer's own folders: first
// programDir, then the installed data folder relative to it; never the
// current folder, and in either folder only a file that is no folder and
// that no one but root and the user can change (see OnlyUserCanChange).
std::optional<std::string> FindHelpFile(const std::string& name, const std::string& programDir);

// Whether no one but root and the user running the viewer can change what
// path names: the file and every folder above it, each as named and as its
// links resolve, belong to root or to the user and are writable by no one
// else. A folder that others may write is passed only when it has the
// sticky bit (such as /tmp): others can then neither remove nor rename what
// it holds, and what it holds on the path is checked in turn.
bool OnlyUserCanChange(const std::string& path);

// The folder of a program given by its path, absolute and without links;
// empty when it cannot be resolved.
std::string ProgramDir(const std::string& program);

}  // namespace tessolo::help
