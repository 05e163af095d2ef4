# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Flags for every target of the project, included before any target is made.
#
# Warnings, and the extended arithmetic neither contracted nor reassociated,
# whatever the build type.
#
# Hardening, for a build outside a Debian package (whose debian/rules turns
# TESSOLO_HARDENING off: dpkg-buildflags gives these flags, with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all): what Debian's own packages are
# built with on Debian 12, the strong stack
# protector, _FORTIFY_SOURCE=2 (it needs the optimiser, hence optimised
# builds only), format strings checked, position-independent executables
# (g++'s default on Debian, checked by the install tests), and the
# relocations resolved at start and then made read-only (RELRO with
# BIND_NOW). The sanitizer tree keeps its own flags: AddressSanitizer
# intercepts the C library's functions itself, and the checked copies that
# _FORTIFY_SOURCE puts in their place would slip past it.
#
# Reproducible binaries: the source and build folders are written "." in
# whatever the compiler keeps of a path (__FILE__, debug information), so an
# optimised build elsewhere gives the same bytes; -Wdate-time warns of
# __DATE__ and __TIME__, which would make every build differ. rcc writes the
# time of each file it embeds, the time of the checkout, unless
# SOURCE_DATE_EPOCH is set while it runs: its format 1 has no times, and
# nothing reads them.

add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)

# Under the sanitizers nothing is hardened, and the hardening test (which
# checks the flags, from CMake or from dpkg-buildflags) does not run.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  set(TESSOLO_SANITIZED ON)
  set(tessolo_hardening_default OFF)
else()
  set(TESSOLO_SANITIZED OFF)
  set(tessolo_hardening_default ON)
endif()
option(TESSOLO_HARDENING "Add Debian's hardening flags (off under the sanitizers and in a Debian package)"
  ${tessolo_hardening_default})

if(TESSOLO_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
# Every compilation's flags, which the hardening test reads.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The later map wins for a path under both, as build/ under the source is.
# A Debug build keeps the full paths, for the debugger.
add_compile_options(-Wdate-time
  "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
  "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
set(CMAKE_AUTORCC_OPTIONS --format-version 1)
