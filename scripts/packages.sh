# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by scripts/run, scripts/test and scripts/check-package, run from
# the source tree: the Debian packages Tessolo needs, and the function that
# installs those that are missing.

# The Build-Depends of debian/control are the one list of what the build
# and its tests need: those marked <!nocheck> only the tests.
#   tessolo_build_depends build|check
tessolo_build_depends() {
  local control=${TESSOLO_SOURCE_DIR:-.}/debian/control
  sed -n '/^Build-Depends:/,/^[^ ]/{/^Build-Depends:/d;/^[^ ]/d;p}' "$control" | tr ',' '\n' |
    while read -r entry; do
      [ -n "$entry" ] || continue
      case $1:$entry in
        *"<!nocheck>"*) [ "$1" = check ] || continue ;;
        check:*) continue ;;
        # debhelper makes the package, not the programs.
        build:debhelper-compat*) continue ;;
      esac
      echo "${entry%% *}"
    done
}

# Building the programs: the compiler besides the Build-Depends, which
# assume build-essential.
TESSOLO_BUILD_PACKAGES="g++ make $(tessolo_build_depends build)"
# Running the window on the user's display: the display check, the Wayland
# platform for sessions without X, Qt's own texts in French (the context
# menus), the GTK platform theme that makes Qt follow a GNOME-like desktop's
# colours (a dark theme among them).
TESSOLO_RUN_PACKAGES="x11-utils qt6-wayland qt6-translations-l10n qt6-gtk-platformtheme"
# The tests inside the build (Build-Depends marked <!nocheck>), then what
# ./scripts/test needs beyond them: the benchmarks' library, the licence
# check of every file (reuse lint), the package's own build and checks
# (dpkg-buildpackage and debhelper, lintian, and autopkgtest, which
# scripts/check-package runs when TESSOLO_TEST_CHANGES_MACHINE=1).
TESSOLO_TEST_PACKAGES="$(tessolo_build_depends check) libbenchmark-dev reuse dpkg-dev debhelper lintian autopkgtest"
# The sanitizer tree of ./scripts/test: clang, and libFuzzer with the
# AddressSanitizer and UndefinedBehaviorSanitizer runtimes.
TESSOLO_SANITIZE_PACKAGES="clang libclang-rt-14-dev"

# Installs the named packages that are not installed yet: with apt-get when
# run as root, else names them and stops.
tessolo_require_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Tessolo needs these Debian packages, which are not installed:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    echo "(or run this script as root, which installs them itself)." >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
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
