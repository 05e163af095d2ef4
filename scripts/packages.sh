# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by scripts/run, scripts/test, scripts/check-package and
# scripts/cross-test, run from the source tree: the Debian packages Tessolo
# needs, the functions that install those that are missing, and the archive
# the chroots are made from.

# The Build-Depends of debian/control are the one list of what the build
# and its tests need, read by apt-get build-dep (which adds
# build-essential); those marked <!nocheck> serve the tests alone.
#
# Running the window on the user's display: the display check, the Wayland
# platform for sessions without X, Qt's own texts in French (the context
# menus), the GTK platform theme that makes Qt follow a GNOME-like desktop's
# colours (a dark theme among them).
TESSOLO_RUN_PACKAGES="x11-utils qt6-wayland qt6-translations-l10n qt6-gtk-platformtheme"
# What ./scripts/test needs beyond the Build-Depends: the benchmarks'
# library and valgrind (bench/window-startup --instructions), the licence
# check of every file (reuse lint), the package's own checks (lintian, the
# hardening checks of devscripts' hardening-check and blhc, reprotest and
# diffoscope for the second build, and autopkgtest, which
# scripts/check-package runs when TESSOLO_TEST_CHANGES_MACHINE=1).
TESSOLO_TEST_PACKAGES="libbenchmark-dev valgrind reuse dpkg-dev lintian devscripts blhc reprotest diffoscope-minimal autopkgtest"
# The sanitizer tree of ./scripts/test: the release's default clang, its
# libFuzzer with the AddressSanitizer and UndefinedBehaviorSanitizer
# runtimes, and llvm's symbolizer, through which LeakSanitizer names the
# functions that its suppressions match.
TESSOLO_SANITIZE_PACKAGES="clang libclang-rt-dev llvm"
# scripts/cross-test: the chroot of the cross builds, the check of which
# architectures the kernel runs, qemu-user for the others, and mount (not
# on every minimal system) for the chroot's mounts.
TESSOLO_CROSS_PACKAGES="mmdebstrap arch-test qemu-user-static mount"

# As a user, names the missing packages and the command that installs them,
# then stops.
#   tessolo_name_missing COMMAND PACKAGE...
tessolo_name_missing() {
  local command=$1
  shift
  echo "Tessolo needs these Debian packages, which are not installed:" >&2
  echo "$*" | fold -s -w 76 | sed 's/^/  /' >&2
  echo "Install them with: sudo $command" >&2
  echo "(or run this script as root, which installs them itself)." >&2
  exit 1
}

# Installs the Build-Depends of debian/control that are missing (under the
# nocheck build profile: those of the programs alone) when run as root,
# else names them and stops. apt-get build-dep -s tells which are missing.
#   tessolo_require_build_depends [nocheck]
tessolo_require_build_depends() {
  local options=(--no-install-recommends) simulation missing
  [ "${1:-}" != nocheck ] || options+=(-P nocheck)
  if simulation=$(apt-get -s -q "${options[@]}" build-dep ./ 2>&1); then
    missing=$(awk '/^Inst / { print $2 }' <<<"$simulation")
    [ -n "$missing" ] || return 0
  elif [ "$(id -u)" -ne 0 ]; then
    # Those that apt cannot find: its package lists may be missing or old.
    missing=$(grep -o 'Depends: [^ ]*' <<<"$simulation" | cut -d ' ' -f 2 | sort -u)
    tessolo_name_missing "apt-get update && sudo apt-get build-dep ${options[*]} ./" $missing
  fi
  [ "$(id -u)" -eq 0 ] || tessolo_name_missing "apt-get build-dep ${options[*]} ./" $missing
  echo "Installing the Build-Depends of debian/control"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get build-dep -y -q "${options[@]}" ./ >/dev/null
}

# Whether PACKAGE is installed, or a package that provides it (on unstable
# qemu-user-static is no package, but a name qemu-user-binfmt provides).
tessolo_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
  dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null | awk -v name="$1" '
    $1 == "ii" { for (i = 2; i <= NF; i++) { sub(/,$/, "", $i); if ($i == name) found = 1 } }
    END { exit !found }'
}

# Installs the named packages that are not installed yet: with apt-get when
# run as root, else names them and stops.
tessolo_require_packages() {
  local missing=() package
  for package in "$@"; do
    tessolo_installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || tessolo_name_missing "apt-get install ${missing[*]}" "${missing[@]}"
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# The Debian archive that apt uses here: the repository labelled Debian in
# apt's own sources (not its security archive).
tessolo_debian_mirror() {
  apt-get indextargets --format '$(LABEL) $(REPO_URI)' | awk '$1 == "Debian" { print $2; exit }'
}

# mmdebstrap's apt options for a chroot of RELEASE, in the array
# chroot_apt_options: the Release file's Valid-Until goes unchecked where
# apt here leaves it unchecked (an archive that is a dated copy), and for
# unstable, whose Release file may be past it on a mirror that lags behind;
# the stable releases' Release files have none.
#   tessolo_chroot_apt_options RELEASE
tessolo_chroot_apt_options() {
  local check=true
  eval "$(apt-config shell check Acquire::Check-Valid-Until)"
  chroot_apt_options=()
  if [ "$check" = false ] || [ "$1" = unstable ] || [ "$1" = sid ]; then
    chroot_apt_options=(--aptopt='Acquire::Check-Valid-Until "false"')
  fi
}

# Configures and builds into build/ (TESSOLO_BUILD_DIR), in the optimised
# build that CI tests.
tessolo_build() {
  local dir=${TESSOLO_BUILD_DIR:-build}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Whether a display can be opened: an X server that answers at DISPLAY, or a
# Wayland compositor's socket at WAYLAND_DISPLAY.
tessolo_display_works() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    local socket=$WAYLAND_DISPLAY
    case $socket in /*) ;; *) socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket ;; esac
    [ -S "$socket" ] && return 0
  fi
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
