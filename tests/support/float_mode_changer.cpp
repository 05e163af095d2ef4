// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A library that changes the floating-point mode of the thread it runs in,
// as a plug-in or a theme might: rounding toward +infinity and, on x86, the
// x87 precision control set to a 24-bit significand. It does so when it is
// loaded (preloaded or opened later), and again at each fflush of the
// program that it is preloaded into, so after the first line written too.
#include <dlfcn.h>

#include <cfenv>
#include <cstdio>

namespace {

void ChangeFloatMode() {
  std::fesetround(FE_UPWARD);
#if defined(__i386__) || defined(__x86_64__)
  unsigned short controlWord;
  asm volatile("fnstcw %0" : "=m"(controlWord));
  controlWord = static_cast<unsigned short>(controlWord & ~0x0300);  // precision control 00b
  asm volatile("fldcw %0" : : "m"(controlWord));
#endif
}

__attribute__((constructor)) void OnLoad() { ChangeFloatMode(); }

}  // namespace

extern "C" int fflush(std::FILE* stream) {
  using TFflush = int (*)(std::FILE*);
  static const auto real = reinterpret_cast<TFflush>(dlsym(RTLD_NEXT, "fflush"));
  ChangeFloatMode();
  return real(stream);
}
