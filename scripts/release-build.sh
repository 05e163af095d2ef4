# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by scripts/check-package --release RELEASE, as root: the package
# built as Debian's build daemons build it for that release.
#
# 1. The source package: the tree exported by git archive, made into a .dsc
#    by dpkg-source -b.
# 2. A clean minimal chroot of the release (mmdebstrap --variant=buildd),
#    from the Debian archive that apt uses on this machine. Its tarball is
#    kept in the cache folder (TESSOLO_CACHE_DIR, /var/cache/tessolo by
#    default) and made again when it is a week old; so are the packages apt
#    downloads into it.
# 3. In that chroot, only the Build-Depends of the .dsc that the nocheck
#    build profile keeps (apt-get build-dep -P nocheck), and the package
#    built under that profile; then the other Build-Depends, and the
#    package built with every test inside the build (dh_auto_test). Each
#    build runs as the user nobody, whose home does not exist, with no
#    network, and must give no compiler warning. After the full build,
#    debian/rules clean must leave the tree as dpkg-source -x gave it.
# 4. That release's lintian --pedantic on the source and binary packages:
#    no error, no warning (tests/install/install_test.py lint).
#
# Every command in the chroot runs in its own mount, process (and, for the
# builds, network) namespaces: the kernel takes the mounts down and ends
# every process left behind when it ends, whether it passed or failed.
# The chroot's folder is removed on exit; the logs and packages stay in
# WORK/RELEASE when a check fails.

# The Debian archive that apt uses here: the repository labelled Debian in
# apt's own sources (not its security archive).
tessolo_debian_mirror() {
  apt-get indextargets --format '$(LABEL) $(REPO_URI)' | awk '$1 == "Debian" { print $2; exit }'
}

# tessolo_base_chroot RELEASE: the path of the release's base tarball, made
# when missing or a week old.
tessolo_base_chroot() {
  local release=$1 cache=${TESSOLO_CACHE_DIR:-/var/cache/tessolo}
  local tarball=$cache/$release-buildd.tar options=()
  mkdir -p "$cache"
  # unstable's Release file may be past its Valid-Until on a mirror that
  # lags behind; the stable releases' never is.
  case $release in unstable | sid) options=(--aptopt='Acquire::Check-Valid-Until "false"') ;; esac
  (
    flock 9
    if [ ! -s "$tarball" ] || [ -n "$(find "$tarball" -mtime +6)" ]; then
      local mirror start=$SECONDS
      mirror=$(tessolo_debian_mirror)
      [ -n "$mirror" ] || { echo "apt's sources name no Debian archive" >&2; exit 1; }
      echo "Making the $release chroot from $mirror" >&2
      mmdebstrap --quiet --variant=buildd --format=tar "${options[@]}" "$release" "$tarball.new" "$mirror" >&2
      mv "$tarball.new" "$tarball"
      echo "The $release chroot took $((SECONDS - start)) s to make" >&2
    fi
  ) 9>"$cache/$release.lock"
  echo "$tarball"
}

# tessolo_in_chroot ROOT [--offline] [--user] COMMAND...: runs the shell
# COMMAND in the chroot, with /proc, /sys, /dev, a new /dev/shm and /tmp,
# and the cached packages of apt. --offline: no network but the loopback.
# --user: as nobody, with a clean environment.
tessolo_in_chroot() {
  local root=$1 namespaces=(--mount --propagation private --pid --fork --kill-child) as=()
  shift
  if [ "$1" = --offline ]; then
    namespaces+=(--net)
    shift
  fi
  if [ "$1" = --user ]; then
    as=(--userspec=nobody:nogroup --groups=nogroup)
    shift
  fi
  unshare "${namespaces[@]}" sh -ec '
    root=$1 archives=$2
    shift 2
    ip link set lo up 2>/dev/null || true
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$root/tmp"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    exec "$@"' sh "$root" "$archives" \
    chroot "${as[@]}" "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    HOME=/nonexistent DEBIAN_FRONTEND=noninteractive /bin/sh -ec "$*"
}

# tessolo_release_build RELEASE, with work, commit, version and architecture
# set by scripts/check-package.
tessolo_release_build() {
  local release=$1 tarball start=$SECONDS
  [ "$(id -u)" -eq 0 ] || { echo "scripts/check-package --release needs root (chroot, mounts)" >&2; exit 1; }
  case $release in bookworm | trixie | unstable | sid) ;; *)
    echo "Unknown release $release: bookworm, trixie, unstable or sid" >&2
    exit 2
    ;;
  esac
  tessolo_require_packages mmdebstrap
  tarball=$(tessolo_base_chroot "$release")
  archives=${TESSOLO_CACHE_DIR:-/var/cache/tessolo}/$release-archives
  mkdir -p "$archives/partial"

  local out=$work/$release dsc=tessolo_$version.dsc
  root=$(realpath -m "$work")/$release-root
  mkdir -p "$out" "$root"
  # The chroot goes, whatever happens; the logs stay in $out.
  trap tessolo_remove_chroot EXIT

  git archive --prefix=tessolo/ "$commit" | tar -x -C "$out"
  (cd "$out" && dpkg-source --build tessolo >/dev/null && rm -rf tessolo)
  tar -x -C "$root" -f "$tarball"
  mkdir -p "$root/build"
  cp "$out/$dsc" "$out/tessolo_$version.tar."* "$root/build/"
  install -d -o nobody -g nogroup "$root/build/nocheck" "$root/build/check"
  local parallel="parallel=$(nproc)"
  # Only what the build asks for, unpacked without syncing every file: the
  # chroot is thrown away.
  local apt="apt-get -q -y --no-install-recommends -o DPkg::Options::=--force-unsafe-io"

  echo "Building the package on $release without its tests (build profile nocheck)"
  tessolo_in_chroot "$root" "apt-get update -q >/dev/null
    $apt build-dep -P nocheck /build/$dsc >/dev/null" >"$out/build-depends.log" 2>&1 ||
    tessolo_failed "$out/build-depends.log" "Failed on $release"
  tessolo_in_chroot "$root" --offline --user "cd /build/nocheck && dpkg-source -x ../$dsc tessolo >/dev/null
    cd tessolo && DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS='nocheck $parallel' dpkg-buildpackage -us -uc -b" \
    >"$out/nocheck.log" 2>&1 || tessolo_failed "$out/nocheck.log" "Failed on $release"
  tessolo_no_compiler_warning "$out/nocheck.log"

  echo "Building the package on $release with every test"
  tessolo_in_chroot "$root" "$apt build-dep /build/$dsc >/dev/null" >>"$out/build-depends.log" 2>&1 ||
    tessolo_failed "$out/build-depends.log" "Failed on $release"
  local build_start=$SECONDS
  # Then debian/rules clean: the tree must be the one dpkg-source -x gives.
  tessolo_in_chroot "$root" --offline --user "cd /build/check && dpkg-source -x ../$dsc tessolo >/dev/null
    cd tessolo && DEB_BUILD_OPTIONS='$parallel' dpkg-buildpackage -us -uc
    echo 'Cleaning the tree'
    debian/rules clean >/dev/null
    cd .. && dpkg-source -x ../$dsc unpacked >/dev/null
    diff -r unpacked tessolo && echo 'debian/rules clean leaves the tree as dpkg-source -x gave it'" \
    >"$out/build.log" 2>&1 || tessolo_failed "$out/build.log" "Failed on $release"
  echo "The build with its tests took $((SECONDS - build_start)) s"
  grep -E '^[0-9]+% tests passed|^Total Test time' "$out/build.log" || true
  tessolo_no_compiler_warning "$out/build.log"

  echo "Checking the packages with $release's lintian"
  tessolo_in_chroot "$root" "$apt install lintian >/dev/null
    apt-get autoclean -q >/dev/null
    cd /build/check/tessolo && python3 tests/install/install_test.py lint --build . --source . --version $version \\
      --work /tmp --output /tmp --deb ../tessolo_${version}_$architecture.deb \\
      --changes ../tessolo_${version}_$architecture.changes" >"$out/lint.log" 2>&1 ||
    tessolo_failed "$out/lint.log" "Failed on $release"
  grep -E '^(PASS|FAIL|[EWIPX]:)' "$out/lint.log" || true
  echo "The checks on $release took $((SECONDS - start)) s"
}

# Ends what still runs in the chroot (a build stopped by a signal), then
# removes it.
tessolo_remove_chroot() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" != "$root" ] || kill -KILL "${process#/proc/}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$root"
}
