# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by scripts/run and scripts/test: the Debian packages Tessolo needs,
# and the function that installs those that are missing.

# Building the libraries and the tests.
TESSOLO_BUILD_PACKAGES="cmake g++ make pkgconf libgtest-dev libgmock-dev libbenchmark-dev locales"
# The console front end.
TESSOLO_CONSOLE_PACKAGES="libreadline-dev"
# The window and the help viewer (its help file reader: expat; the window's
# watch for a report destroyed from outside: the X protocol's headers).
TESSOLO_GUI_PACKAGES="qt6-base-dev libgl-dev libexpat1-dev libxcb1-dev"
# Running the window on the user's display: the display check, the Wayland
# platform for sessions without X, Qt's own texts in French (the context
# menus), the GTK platform theme that makes Qt follow a GNOME-like desktop's
# colours (a dark theme among them).
TESSOLO_RUN_PACKAGES="x11-utils qt6-wayland qt6-translations-l10n qt6-gtk-platformtheme"
# What the tests need beyond the build: what the window needs to run (the
# end-to-end tests run it, and the help viewer's tests check Qt's French
# texts), the console's terminal test, the end-to-end test on a real X
# server, and the package test (cpack's dpkg-shlibdeps and file, the
# desktop entry's and metainfo's validators).
TESSOLO_TEST_PACKAGES="$TESSOLO_RUN_PACKAGES xvfb xdotool python3 python3-pyatspi at-spi2-core dbus-daemon dbus-bin imagemagick fonts-dejavu-core openbox tmux"
TESSOLO_TEST_PACKAGES="$TESSOLO_TEST_PACKAGES dpkg-dev file desktop-file-utils appstream"
# The end-to-end tests beyond X11: native Wayland (a headless sway, wtype,
# grim; useradd for the user that runs sway when the tests run as root) and
# 192 dpi (xrdb).
TESSOLO_TEST_PACKAGES="$TESSOLO_TEST_PACKAGES sway wtype grim passwd x11-xserver-utils"
# The package's checks (lintian; man and lexgrog for the manual pages) and
# the licence check of every file (reuse lint).
TESSOLO_TEST_PACKAGES="$TESSOLO_TEST_PACKAGES lintian man-db reuse"
# The end-to-end tests under the screen reader and of a paste: Orca, which
# speaks through speech-dispatcher (its dummy output module), and xclip for
# the real clipboard.
TESSOLO_TEST_PACKAGES="$TESSOLO_TEST_PACKAGES orca speech-dispatcher xclip"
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
