// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into the console, stands for a C library that lacks the
// character sets the console converts between: every iconv_open fails, as
// glibc's does for a set it does not know.
#include <iconv.h>

#include <cerrno>

extern "C" iconv_t iconv_open(const char* /*to*/, const char* /*from*/) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}
