// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_lookup.h"

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#ifndef TESSOLO_HELP_DATA_FROM_PROGRAM
#error "TESSOLO_HELP_DATA_FROM_PROGRAM: the installed data folder relative to the viewer's folder"
#endif

namespace tessolo::help {

namespace {

// The absolute path with its links resolved; empty when it does not exist.
std::string Resolved(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

// The absolute form of a path, "." and ".." and repeated slashes removed
// as text, without following links.
std::string Cleaned(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return {};
    absolute = std::string(here) + '/' + path;
  }
  std::string cleaned;
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      const std::size_t slash = cleaned.rfind('/');
      cleaned.erase(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      cleaned += '/' + part;
    }
    start = end + 1;
  }
  return cleaned.empty() ? "/" : cleaned;
}

// Each component of an absolute path, the last one first, as it is named
// (a link is checked as a link, not as what it points to).
bool ComponentsOnlyUserCanChange(const std::string& path) {
  const uid_t user = ::geteuid();
  std::string component = path;
  while (true) {
    struct stat status {};
    if (::lstat(component.c_str(), &status) != 0) return false;
    if (status.st_uid != 0 && status.st_uid != user) return false;
    // A link's own mode means nothing; a folder with the sticky bit keeps
    // what it holds from others, the path's last component excepted.
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool sticky = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0 && component != path;
    if (othersWrite && !S_ISLNK(status.st_mode) && !sticky) return false;
    if (component == "/") return true;
    const std::size_t slash = component.rfind('/');
    component.erase(slash == 0 ? 1 : slash);
  }
}

}  // namespace

std::string InstalledDataDirFromProgram() { return TESSOLO_HELP_DATA_FROM_PROGRAM; }

bool OnlyUserCanChange(const std::string& path) {
  const std::string named = Cleaned(path);
  const std::string resolved = Resolved(path);
  return !named.empty() && !resolved.empty() && ComponentsOnlyUserCanChange(named) &&
         ComponentsOnlyUserCanChange(resolved);
}

std::optional<std::string> FindHelpFile(const std::string& name, const std::string& programDir) {
  if (name.find('/') != std::string::npos) return name;
  const std::string candidates[] = {programDir + '/' + name,
                                    Cleaned(programDir + '/' + InstalledDataDirFromProgram() + '/' + name)};
  for (const std::string& candidate : candidates) {
    struct stat status {};
    // A folder of that name is passed over, and so is a file that someone
    // else could have put there or could change.
    if (::stat(candidate.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && OnlyUserCanChange(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::string ProgramDir(const std::string& program) {
  const std::string resolved = Resolved(program);
  if (resolved.empty()) return {};
  const std::size_t slash = resolved.rfind('/');
  return slash == 0 ? "/" : resolved.substr(0, slash);
}

}  // namespace tessolo::help
