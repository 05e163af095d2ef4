#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Tessolo as a user gets it: installed under a prefix, or from its Debian
package.

  prefix   cmake --install into a folder of the build tree, then moves the
           installation elsewhere as a whole: the layout, the console on a
           pipe, and the window with its help under Xvfb.
  lint     the Debian package that dpkg-buildpackage made (--deb): its
           control fields, and lintian --pedantic on it, or on the whole
           upload that --changes names (the source package and the binary
           ones), which must report no error and no warning.
  package  apt-get installs that package on this machine, the same checks
           run on the installed files, then the package is purged and
           nothing it brought may be left. Needs root, and changes the
           machine while it runs: scripts/check-package runs it only when
           TESSOLO_TEST_CHANGES_MACHINE=1.

--build and --source name the trees the programs were built from (for the
package, the exported source and its obj-* build folder).

The window is driven by the end-to-end harness (tests/e2e), scenario
"installed", but with --no-window: the package's autopkgtest drives it
then. lint --no-lintian checks the control fields alone, of a package that
its release's lintian checked where it was built.
"""

import argparse
import contextlib
import fcntl
import gzip
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# The end-to-end harness, which drives the installed window, also reads
# desktop entries. Its modules are read without writing bytecode into the
# source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from tessolo_e2e.desktop import read_desktop_entry  # noqa: E402

SKIPPED = 77
APP_ID = "org.tessolo.Tessolo"
PACKAGE = "tessolo"
COMMAND_TIMEOUT = 300

# The icon at the sizes that desktops and software centres use, and scalable.
ICON_SIZES = [32, 48, 64, 128, 256]
ICONS = {size: f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}
ICON_SVG = f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
CHANGELOG = "share/doc/tessolo/changelog.gz"
# English pages for the C locale, the French ones under fr: {installed: built}.
# The Debian package holds them compressed (dh_compress): PAGE.gz.
MANUAL_PAGES = {f"share/man/{folder}man1/{program}.1": f"man/{folder}{program}.1"
                for folder in ("", "fr/") for program in ("tessolo", "tessolo-console")}
# Every file of an installation, relative to its prefix: the programs, which
# are built (and stripped in the package), then the files that are copies of
# a file of the source tree, or of the build tree for those that the build
# fills in.
PROGRAMS = ["bin/tessolo", "bin/tessolo-console", "libexec/tessolo/tessolo-help"]
FROM_SOURCE = {
    "share/tessolo/Tessolo.hlp": "help/Tessolo.hlp",
    **{icon: f"ui/icons/tessolo-{size}.png" for size, icon in ICONS.items()},
    ICON_SVG: "ui/icons/tessolo.svg",
}
FROM_BUILD = {
    METAINFO: f"packaging/{APP_ID}.metainfo.xml",
    **MANUAL_PAGES,
}
# The desktop entries, written at installation to start the installed
# programs: {desktop id: (program, class of its windows, the arguments it
# gives: "Aide"'s for the viewer)}. The ids are the windows' application ids.
ENTRIES = {f"{APP_ID}.desktop": (PROGRAMS[0], "tessolo", []),
           f"{APP_ID}.Help.desktop": (PROGRAMS[2], "tessolo-help", ["Tessolo.hlp", "1"])}
ENTRY_FILES = {desktop_id: f"share/applications/{desktop_id}" for desktop_id in ENTRIES}
LAYOUT = PROGRAMS + list(FROM_SOURCE) + list(FROM_BUILD) + list(ENTRY_FILES.values())
# What GLib, and so a GNOME desktop, makes of desktop entries: for each id
# given, null when it finds none or refuses it (its program cannot be
# found), else the entry's file, its program as GLib runs it and the class
# it matches windows by.
GLIB_VIEW = """
import json, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
view = {}
for desktop_id in sys.argv[1:]:
    try:
        info = Gio.DesktopAppInfo.new(desktop_id)
    except TypeError:  # the constructor gave null
        info = None
    view[desktop_id] = info and {"file": info.get_filename(), "wm_class": info.get_startup_wm_class(),
                                 "command": GLib.shell_parse_argv(info.get_commandline())[1]}
print(json.dumps(view))
"""
# What the package holds besides, installed by debhelper from debian/.
COPYRIGHT = "share/doc/tessolo/copyright"
PACKAGE_DOCUMENTS = {COPYRIGHT: "debian/copyright"}
# What the window loads at run time besides the libraries it links: Qt's
# French translation of its own texts, the GTK platform theme (a dark GTK
# desktop) and the Wayland platform.
DEPENDS = ["qt6-translations-l10n"]
RECOMMENDS = ["qt6-gtk-platformtheme", "qt6-wayland"]
LICENSE = "GPL-3.0-or-later"


class Failure(Exception):
    """A check did not hold."""


class Deadline(Exception):
    """The test ran longer than it was allowed."""


def run(argv, *, check=True, timeout=COMMAND_TIMEOUT, **options):
    """Runs a command and gives its result, its output captured as text."""
    options.setdefault("stdin", subprocess.DEVNULL)
    result = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **options)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed with exit code {result.returncode}:\n"
                      f"{result.stdout}{result.stderr}".rstrip())
    return result


def expect(condition, message):
    if not condition:
        raise Failure(message)


# Checks of an installation ----------------------------------------------


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    expect(header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", f"{path} is not a PNG image")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def check_installation(prefix, files, source, build, version, packaged=False):
    """Checks the files of an installation under prefix: files are the paths
    it holds, relative to prefix; packaged, those of the Debian package."""
    page = (lambda path: path + ".gz" if packaged and path in MANUAL_PAGES else path)
    layout = [page(path) for path in LAYOUT] + (list(PACKAGE_DOCUMENTS) + [CHANGELOG] if packaged else [])
    expect(sorted(files) == sorted(layout),
           f"the installation holds {sorted(files)},\nexpected {sorted(layout)}")
    for program in PROGRAMS:
        expect(os.access(os.path.join(prefix, program), os.X_OK), f"{os.path.join(prefix, program)} is not executable")
    copies = [(relative, os.path.join(source, original)) for relative, original in FROM_SOURCE.items()]
    copies += [(relative, os.path.join(build, original)) for relative, original in FROM_BUILD.items()]
    if packaged:
        copies += [(relative, os.path.join(source, original)) for relative, original in PACKAGE_DOCUMENTS.items()]
    for relative, original in copies:
        path = os.path.join(prefix, page(relative))
        expect(not os.access(path, os.X_OK), f"{path} is executable")
        with (gzip.open if path.endswith(".gz") else open)(path, "rb") as installed, open(original, "rb") as copied:
            expect(installed.read() == copied.read(), f"{path} differs from {original}")
    for size, icon in ICONS.items():
        icon = os.path.join(prefix, icon)
        expect(png_size(icon) == (size, size), f"{icon} is {png_size(icon)} pixels, expected {size} x {size}")
    svg = ElementTree.parse(os.path.join(prefix, ICON_SVG)).getroot()
    expect(svg.tag == "{http://www.w3.org/2000/svg}svg", f"{ICON_SVG} is not an SVG image")

    desktop_file = os.path.join(prefix, ENTRY_FILES[f"{APP_ID}.desktop"])
    metainfo_file = os.path.join(prefix, f"share/metainfo/{APP_ID}.metainfo.xml")
    run(["desktop-file-validate", desktop_file])
    run(["appstreamcli", "validate", "--no-net", metainfo_file])

    entry = read_desktop_entry(desktop_file)
    expect(entry.get("Name") == "Tessolo", f"the desktop entry's Name is {entry.get('Name')!r}")
    expect(entry.get("Comment"), "the desktop entry has no Comment")
    expect({"Utility", "Calculator"} <= set(entry.get("Categories", "").split(";")),
           f"the desktop entry's Categories are {entry.get('Categories')!r}")
    # Debian's programs are named bare, as its policy wants; GLib's view of
    # the others is checked where they were installed (check_found_by_glib).
    if packaged:
        expect(entry.get("Exec") == "tessolo", f"the desktop entry starts {entry.get('Exec')!r}, expected tessolo")
    expect(entry.get("Icon") == APP_ID, f"the desktop entry's Icon is {entry.get('Icon')!r}, expected {APP_ID}")

    # The help viewer's windows name their entry: it runs the installed
    # viewer on what "Aide" asks (check_found_by_glib), with the program's
    # icon, and stays out of menus.
    help_file = os.path.join(prefix, ENTRY_FILES[f"{APP_ID}.Help.desktop"])
    run(["desktop-file-validate", help_file])
    help_entry = read_desktop_entry(help_file)
    expect(help_entry.get("Icon") == APP_ID and help_entry.get("NoDisplay") == "true"
           and help_entry.get("StartupWMClass") == "tessolo-help",
           f"the help viewer's desktop entry is {help_entry}")

    metainfo = ElementTree.parse(metainfo_file).getroot()
    expect(metainfo.findtext("id") == APP_ID, f"the metainfo's id is {metainfo.findtext('id')!r}")
    launchables = [node.text for node in metainfo.iter("launchable") if node.get("type") == "desktop-id"]
    expect(launchables == [f"{APP_ID}.desktop"], f"the metainfo launches {launchables}")
    binaries = sorted(node.text for node in metainfo.iter("binary"))
    expect(binaries == ["tessolo", "tessolo-console"], f"the metainfo provides the binaries {binaries}")
    releases = [node.get("version") for node in metainfo.iter("release")]
    expect(releases[:1] == [version],
           f"the metainfo's latest release is {releases[:1]}, expected the project's version {version}")
    expect(metainfo.findtext("project_license") == LICENSE,
           f"the metainfo's project licence is {metainfo.findtext('project_license')!r}, expected {LICENSE}")

    # The version reaches the manual pages, and the changelog's latest entry
    # in the package.
    if packaged:
        with gzip.open(os.path.join(prefix, CHANGELOG), "rt", encoding="utf-8") as changelog:
            latest = changelog.readline().rstrip("\n")
        expect(re.fullmatch(rf"{PACKAGE} \({re.escape(version)}\) \S+; urgency=\w+", latest),
               f"the changelog's latest entry is {latest!r}, expected version {version}")
    for installed, built in MANUAL_PAGES.items():
        with open(os.path.join(build, built), encoding="utf-8") as text:
            title = next((line for line in text if line.startswith(".TH ")), "")
        expect(f'"Tessolo {version}"' in title, f"{built} is titled {title.strip()!r}, expected version {version}")
        # man finds each page in the installation, in its language (the
        # French locale from the system or the build's LOCPATH).
        program = os.path.basename(installed)[:-2]
        env = {"PATH": os.environ["PATH"], "MANPATH": os.path.join(prefix, "share", "man"),
               "LANG": "fr_FR.UTF-8" if "/fr/" in installed else "C.UTF-8"}
        if "LOCPATH" in os.environ:
            env["LOCPATH"] = os.environ["LOCPATH"]
        found = run(["man", "-w", program], check=False, env=env)
        expect(found.stdout.strip() == os.path.join(prefix, page(installed)),
               f"man finds {found.stdout.strip() or found.stderr.strip()!r} for {program} ({env['LANG']}),"
               f" expected {os.path.join(prefix, page(installed))}")


def check_found_by_glib(prefix):
    """GLib finds each desktop entry of the installation under prefix by its
    id, with a PATH that lacks the installation's bin folder (unless that is
    /usr/bin, on every PATH), and the entry starts the installed program."""
    search_path = "/usr/bin:/bin"
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, PATH=search_path, XDG_DATA_HOME=home, XDG_DATA_DIRS=os.path.join(prefix, "share"))
        view = json.loads(run(["/usr/bin/python3", "-c", GLIB_VIEW, *ENTRIES], env=env).stdout)
    for desktop_id, (program, wm_class, arguments) in ENTRIES.items():
        found = view[desktop_id]
        expect(found is not None, f"GLib finds no desktop entry {desktop_id} under {prefix} with PATH={search_path}")
        expect(os.path.samefile(found["file"], os.path.join(prefix, ENTRY_FILES[desktop_id])),
               f"GLib finds {desktop_id} as {found['file']}, not the installed entry")
        started, *given = found["command"]
        command = shutil.which(started, path=search_path) or started
        expect(os.path.exists(command) and os.path.samefile(command, os.path.join(prefix, program)),
               f"{desktop_id} starts {started!r}, not {os.path.join(prefix, program)}")
        expect(given == arguments, f"{desktop_id} gives the arguments {given}, expected {arguments}")
        expect(found["wm_class"] == wm_class, f"{desktop_id} matches windows of class {found['wm_class']!r}, "
               f"expected {wm_class!r}")
    print(f"PASS GLib finds the desktop entries under {prefix}, each starting its installed program")


def check_console(prefix):
    """One calculation through the installed console on a pipe."""
    result = run([os.path.join(prefix, "bin", "tessolo-console")], input="2+3\n", stdin=None,
                 env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=30)
    expect((result.stdout, result.stderr) == ("P = 2+3\nP = 5\n", ""),
           f"tessolo-console answered {result.stdout!r} with {result.stderr!r} on standard error")
    print("PASS tessolo-console on a pipe")


def check_window(prefix, source, output):
    """The installed window and its help viewer, through the end-to-end harness."""
    harness = os.path.join(source, "tests", "e2e", "run_scenario.py")
    scenario = subprocess.Popen([sys.executable, harness, "--program", os.path.join(prefix, "bin", "tessolo"),
                                 "--output", output, "--timeout", "240", "installed"], stdin=subprocess.DEVNULL)
    try:
        code = scenario.wait(270)
    except BaseException:
        # Stopped early: SIGTERM lets the harness end what it started.
        scenario.terminate()
        try:
            scenario.wait(30)
        except subprocess.TimeoutExpired:
            scenario.kill()
        raise
    expect(code == 0, f"the end-to-end scenario \"installed\" failed (logs in {output})")


# cmake --install under a prefix --------------------------------------------


def test_prefix(args):
    work = tempfile.mkdtemp(prefix="prefix-", dir=args.work)
    # An unusual prefix, then moved: the programs find each other and the help
    # file relative to their own folders, wherever the installation stands.
    # The desktop entries name the programs where they were installed, in
    # quotes since the prefix holds a blank and an apostrophe.
    staged = os.path.join(work, "staged", "opt", "tessolo d'essai")
    run(["cmake", "--install", args.build, "--prefix", staged])
    check_found_by_glib(staged)
    prefix = os.path.join(work, "moved here", "préfixe")
    os.makedirs(os.path.dirname(prefix))
    os.rename(staged, prefix)
    files = [os.path.relpath(os.path.join(folder, name), prefix)
             for folder, _, names in os.walk(prefix) for name in names]
    check_installation(prefix, files, args.source, args.build, args.version)
    print("PASS layout under a prefix")
    check_console(prefix)
    if args.window:
        check_window(prefix, args.source, args.output)
    shutil.rmtree(work)
    return 0


# The Debian package -------------------------------------------------------


def package_state():
    """dpkg's status of the package, "" when it knows nothing of it."""
    result = run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", PACKAGE], check=False)
    return result.stdout.strip() if result.returncode == 0 else ""


def installed_packages():
    result = run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\n"])
    return {line.split("\t")[0] for line in result.stdout.splitlines() if line.split("\t")[1].startswith("ii")}


def apt(*arguments):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # The deadline waits for apt to finish: apt or dpkg cut short would leave
    # the package system half changed. The lock timeout makes apt wait for
    # another apt or dpkg run rather than fail at once.
    with deadline_postponed():
        return run(["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=120", *arguments], env=env)


def tree_paths(tree):
    """The paths of a package's extracted tree as installed: /usr, /usr/bin..."""
    paths = []
    for folder, folders, names in os.walk(tree):
        paths += ["/" + os.path.relpath(os.path.join(folder, name), tree) for name in folders + names]
    return sorted(paths)


def check_control(deb, version, architecture):
    fields = {name: run(["dpkg-deb", "-f", deb, name]).stdout.strip()
              for name in ("Package", "Version", "Architecture", "Section", "Maintainer", "Depends", "Recommends")}
    expect(fields["Package"] == PACKAGE, f"the package is named {fields['Package']!r}")
    expect(fields["Version"] == version, f"the package's version is {fields['Version']!r}, expected {version}")
    expect(fields["Architecture"] == architecture,
           f"the package's architecture is {fields['Architecture']!r}, expected {architecture}")
    expect(fields["Section"] in ("math", "utils"), f"the package's section is {fields['Section']!r}")
    expect(re.fullmatch(r".+ <[^<>@]+@[^<>@]+>", fields["Maintainer"]),
           f"the package's maintainer is {fields['Maintainer']!r}")
    for field, wanted in (("Depends", DEPENDS), ("Recommends", RECOMMENDS)):
        named = package_names(fields[field])
        expect(set(wanted) <= named, f"the package's {field} ({fields[field]}) does not name {sorted(set(wanted) - named)}")
    return fields


def package_names(relations):
    """The packages that a Depends or Recommends field names."""
    return {re.split(r"[ (:]", alternative.strip())[0]
            for relation in relations.split(",") for alternative in relation.split("|") if alternative.strip()}


def owning_package(path):
    """The package that holds a library, found under /usr or the merged /lib."""
    candidates = [path]
    if path.startswith("/lib"):
        candidates.append("/usr" + path)
    elif path.startswith("/usr/lib"):
        candidates.append(path[len("/usr"):])
    for candidate in candidates:
        result = run(["dpkg-query", "-S", candidate], check=False)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    raise Failure(f"no package holds {path}")


def check_dependencies(depends, programs):
    """Every library that the programs link directly comes from a package the
    package depends on."""
    named = package_names(depends)
    for program in programs:
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", run(["readelf", "-d", program]).stdout)
        listed = run(["ldd", program]).stdout
        resolved = dict(re.findall(r"^\s*(\S+) => (\S+)", listed, re.MULTILINE))
        # The dynamic loader, which a program may name too, is listed by its
        # path alone.
        resolved.update((os.path.basename(path), path) for path in re.findall(r"^\s*(/\S+) \(0x", listed, re.MULTILINE))
        for soname in needed:
            expect(soname in resolved, f"{program} needs {soname}, which is not found")
            owner = owning_package(os.path.realpath(resolved[soname]))
            expect(owner in named, f"{program} needs {soname} from {owner}, which Depends ({depends}) does not name")


def package_file(args):
    expect(args.deb and os.path.isfile(args.deb), f"no Debian package at {args.deb!r} (--deb)")
    return os.path.abspath(args.deb)


def test_lint(args):
    """The package's control fields, and lintian --pedantic on it: no error
    and no warning. The tags below those are shown, and fail nothing: a
    later lintian adds some of its own."""
    deb = package_file(args)
    check_control(deb, args.version, args.architecture)
    print("PASS control fields of the package")
    if not args.lintian:
        return 0
    checked = os.path.abspath(args.changes) if args.changes else deb
    result = run(["lintian", "--pedantic", "--display-info", "--fail-on", "error,warning",
                  "--tag-display-limit", "0", checked], check=False)
    print(f"{result.stdout}{result.stderr}".rstrip())
    expect(result.returncode == 0,
           f"lintian reports errors or warnings on {os.path.basename(checked)} (exit code {result.returncode})")
    print("PASS lintian --pedantic reports no error and no warning")
    return 0


@contextlib.contextmanager
def machine_lock():
    # One package test at a time on this machine, whatever its build tree.
    os.makedirs("/run/lock", exist_ok=True)
    with open("/run/lock/tessolo-package-test.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def test_package(args):
    if os.geteuid() != 0:
        print("skipped: installing the package needs root (run ctest as root)")
        return SKIPPED
    with machine_lock():
        state = package_state()
        expect(not state or state.startswith("un"),
               f"package {PACKAGE} is already known to dpkg ({state}); purge it to run this test")
        work = tempfile.mkdtemp(prefix="package-", dir=args.work)
        deb = package_file(args)
        fields = check_control(deb, args.version, args.architecture)

        # The metainfo and the desktop entry it launches, in the package's tree.
        tree = os.path.join(work, "tree")
        run(["dpkg-deb", "-x", deb, tree])
        run(["appstreamcli", "validate-tree", "--no-net", tree])

        paths = tree_paths(tree)
        existing = {path for path in paths if os.path.lexists(path)}
        clobbered = [path for path in existing if not os.path.isdir(path)]
        expect(not clobbered, f"files of the package are already on this machine: {clobbered}")
        before = installed_packages()
        plan = apt("install", "-s", "--no-install-recommends", deb).stdout
        pulled = set(re.findall(r"^Inst (\S+)", plan, re.MULTILINE)) - {PACKAGE}

        failure = None
        try:
            apt("install", "--no-install-recommends", deb)
            print(f"installed {os.path.basename(deb)}" + (f" with {' '.join(sorted(pulled))}" if pulled else ""))
            listed = [path for path in run(["dpkg-query", "-L", PACKAGE]).stdout.split("\n") if path]
            paths = sorted(set(paths) | ({os.path.normpath(path) for path in listed} - {"/"}))
            files = [os.path.relpath(path, "/usr") for path in listed if not os.path.isdir(path)]
            check_installation("/usr", files, args.source, args.build, args.version, packaged=True)
            check_found_by_glib("/usr")
            check_dependencies(fields["Depends"], [os.path.join("/usr", program) for program in PROGRAMS])
            print("PASS layout and dependencies of the installed package")
            check_console("/usr")
            if args.window:
                check_window("/usr", args.source, args.output)
        except Exception as error:
            failure = error
        finally:
            # Removing the package must not be cut short by the deadline or a
            # signal: the machine is left as it was found.
            signal.alarm(0)
            for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(signum, signal.SIG_IGN)
            leftovers = remove_package(paths, existing, pulled - before)
        if failure is not None:
            if leftovers:
                print(f"and after the purge: {leftovers}", file=sys.stderr)
            raise failure
        expect(not leftovers, leftovers)
        print("PASS purge leaves nothing behind")
        shutil.rmtree(work)
    return 0


def remove_package(paths, existing, pulled):
    """Purges the package and the packages it pulled in; gives what is left
    of them, "" when nothing is."""
    problems = []
    try:
        if package_state():
            apt("purge", PACKAGE)
        still = sorted(pulled & installed_packages())
        if still:
            apt("purge", *still)
    except (Failure, subprocess.TimeoutExpired) as error:
        problems.append(str(error))
    if run(["dpkg", "-s", PACKAGE], check=False).returncode == 0:
        problems.append(f"dpkg still knows {PACKAGE} ({package_state()})")
    left = [path for path in paths if path not in existing and os.path.lexists(path)]
    if left:
        problems.append(f"left on the machine: {left}")
    still = sorted(pulled & installed_packages())
    if still:
        problems.append(f"packages pulled in are still installed: {still}")
    return "; ".join(problems)


# A signal or the deadline raises Deadline, except while postponed; then it
# is raised once the postponed step is over.
postponed = {"depth": 0, "pending": None}


@contextlib.contextmanager
def deadline_postponed():
    postponed["depth"] += 1
    try:
        yield
    finally:
        postponed["depth"] -= 1
    if postponed["depth"] == 0 and postponed["pending"]:
        message, postponed["pending"] = postponed["pending"], None
        raise Deadline(message)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build tree")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--work", required=True, help="folder of the build tree for the test's files")
    parser.add_argument("--output", required=True, help="folder for the window's screenshots and logs")
    parser.add_argument("--timeout", type=int, default=600, help="seconds after which the test stops")
    parser.add_argument("--deb", help="the Debian package (modes lint and package)")
    parser.add_argument("--changes", help="the upload's .changes, which lintian checks whole (mode lint)")
    parser.add_argument("--architecture", help="the package's Debian architecture (this machine's by default)")
    parser.add_argument("--no-window", dest="window", action="store_false",
                        help="leave the window out (modes prefix and package)")
    parser.add_argument("--no-lintian", dest="lintian", action="store_false",
                        help="check the control fields alone (mode lint)")
    parser.add_argument("mode", choices=("prefix", "lint", "package"))
    args = parser.parse_args()
    if not args.architecture:
        args.architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    os.makedirs(args.work, exist_ok=True)
    os.makedirs(args.output, exist_ok=True)

    def stop(signum, _frame):
        message = (f"the test took longer than {args.timeout} s" if signum == signal.SIGALRM
                   else f"stopped by signal {signum}")
        if postponed["depth"]:
            postponed["pending"] = message
        else:
            raise Deadline(message)

    for signum in (signal.SIGALRM, signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)
    signal.alarm(args.timeout)
    try:
        return {"prefix": test_prefix, "lint": test_lint, "package": test_package}[args.mode](args)
    except (Failure, Deadline, subprocess.TimeoutExpired) as failure:
        print(f"FAIL {args.mode}: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
