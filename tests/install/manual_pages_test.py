#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The manual pages as man, mandb and lintian read them.

  manual_pages_test.py --version V [--program PATH]... page.1 ...

For each page: `man --warnings` (run as lintian runs it) reports nothing,
lexgrog finds its name and summary, its title names the project's version
and nothing is left of the build's @VARIABLE@ fields. Each --program (the
window tessolo, the console tessolo-console) is checked against its pages,
English and French (those in a folder fr): they must document, in their
sections OPTIONS and EXIT STATUS (CODE DE SORTIE), every option and every
exit code that `PROGRAM --help` lists.
"""

import argparse
import os
import re
import subprocess
import sys


class Failure(Exception):
    """A check did not hold."""


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(argv, **options):
    return subprocess.run(argv, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL, **options)


def man(page, *arguments, width=80, plain=False):
    # lintian's environment for man: no other variable reaches it. Plain:
    # the text alone, without the bold and underlining that the terminal
    # shows (overstrikes or colour codes, as each groff writes them).
    env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8", "MANROFFSEQ": "", "MANWIDTH": str(width)}
    if plain:
        env["MANROFFOPT"] = "-P-cbou"
    page = os.path.abspath(page)
    return run(["man", *arguments, "-E", "UTF-8", "-l", "-Tutf8", page], env=env, cwd=os.path.dirname(page))


def sections(text):
    """The sections of a page as man shows it: {heading: text}."""
    parts = re.split(r"^(\S[^\n]*)$", text, flags=re.MULTILINE)
    return {heading.strip(): body for heading, body in zip(parts[1::2], parts[2::2])}


def check_page(page, version):
    result = man(page, "--warnings", "-Z")
    expect(result.returncode == 0 and not result.stderr.strip(),
           f"man --warnings on {page}: exit code {result.returncode}\n{result.stderr}".rstrip())
    result = run(["lexgrog", page], env={"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8"})
    name = os.path.basename(page)[:-2]
    expect(result.returncode == 0 and re.search(rf': "{re.escape(name)} - \S', result.stdout),
           f"lexgrog finds no name and summary in {page}: {result.stdout}{result.stderr}".rstrip())
    with open(page, encoding="utf-8") as source:
        text = source.read()
    title = next((line for line in text.splitlines() if line.startswith(".TH ")), "")
    expect(f'"Tessolo {version}"' in title, f"{page} is titled {title!r}, expected version {version}")
    left = sorted(set(re.findall(r"@[A-Za-z0-9_]+@", text)))
    expect(not left, f"{page} still holds {left}")


# The headings of the sections that document the options and the exit codes.
HEADINGS = {"en": ("OPTIONS", "EXIT STATUS"), "fr": ("OPTIONS", "CODE DE SORTIE")}
# An option line of --help or of a page's tag: "-h, --help" or "--help".
OPTION_LINE = r"^\s+((?:-[A-Za-z], )?--[a-z][a-z-]*)"


def language(page):
    return "fr" if os.path.basename(os.path.dirname(os.path.abspath(page))) == "fr" else "en"


def check_options_page(page, program):
    """Every option and exit code of the program's --help is in its page."""
    usage = run([program, "--help"], env=dict(os.environ, LC_ALL="C.UTF-8"))
    expect(usage.returncode == 0, f"{program} --help ended with exit code {usage.returncode}: {usage.stderr}")
    options = sorted(set(re.findall(OPTION_LINE, usage.stdout, flags=re.MULTILINE)))
    codes = re.findall(r"^\s+(\d+)\s", usage.stdout.split("Code de sortie", 1)[-1], flags=re.MULTILINE)
    expect(options and codes, f"{program} --help lists no option or no exit code:\n{usage.stdout}")
    shown = sections(man(page, width=200, plain=True).stdout)
    options_heading, codes_heading = HEADINGS[language(page)]
    for heading in (options_heading, codes_heading):
        expect(heading in shown, f"{page} has no section {heading}: it has {sorted(shown)}")
    documented = set(re.findall(OPTION_LINE, shown[options_heading], flags=re.MULTILINE))
    missing = [option for option in options if option not in documented]
    expect(not missing, f"{page} does not document {missing} in {options_heading}, which --help lists")
    documented = set(re.findall(r"^\s+(\d+)\s", shown[codes_heading], flags=re.MULTILINE))
    missing = [code for code in codes if code not in documented]
    expect(not missing, f"{page} does not document the exit codes {missing}, which --help lists")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--program", action="append", default=[],
                        help="a program whose --help its pages (PROGRAM.1) must cover")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    programs = {f"{os.path.basename(program)}.1": program for program in args.program}
    failures = 0
    for page in args.pages:
        try:
            check_page(page, args.version)
            if os.path.basename(page) in programs:
                check_options_page(page, programs[os.path.basename(page)])
            print(f"PASS {page}")
        except Failure as failure:
            print(f"FAIL {page}: {failure}", file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
