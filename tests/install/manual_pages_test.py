#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The manual pages as man, mandb and lintian read them.

  manual_pages_test.py --version V [--console PROGRAM] page.1 ...

For each page: `man --warnings` (run as lintian runs it) reports nothing,
lexgrog finds its name and summary, its title names the project's version
and nothing is left of the build's @VARIABLE@ fields. With --console, the
page tessolo-console.1 must document, in its sections OPTIONS and CODE DE
SORTIE, every option and every exit code that `tessolo-console --help`
lists.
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


def man(page, *arguments, width=80):
    # lintian's environment for man: no other variable reaches it.
    env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8", "MANROFFSEQ": "", "MANWIDTH": str(width)}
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


def check_console_page(page, console):
    """Every option and exit code of the console's --help is in its page."""
    usage = run([console, "--help"], env=dict(os.environ, LC_ALL="C.UTF-8"))
    expect(usage.returncode == 0, f"{console} --help ended with exit code {usage.returncode}: {usage.stderr}")
    options = sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage.stdout)))
    codes = re.findall(r"^\s+(\d+)\s", usage.stdout.split("Code de sortie", 1)[-1], flags=re.MULTILINE)
    expect(options and codes, f"{console} --help lists no option or no exit code:\n{usage.stdout}")
    # Bold and underlined text come as overstrikes: a character, a backspace.
    shown = sections(re.sub(r".\x08", "", man(page, width=200).stdout))
    for heading in ("OPTIONS", "CODE DE SORTIE"):
        expect(heading in shown, f"{page} has no section {heading}: it has {sorted(shown)}")
    documented = set(re.findall(r"^\s+(--[a-z][a-z-]*)", shown["OPTIONS"], flags=re.MULTILINE))
    missing = [option for option in options if option not in documented]
    expect(not missing, f"{page} does not document {missing} in OPTIONS, which --help lists")
    documented = set(re.findall(r"^\s+(\d+)\s", shown["CODE DE SORTIE"], flags=re.MULTILINE))
    missing = [code for code in codes if code not in documented]
    expect(not missing, f"{page} does not document the exit codes {missing}, which --help lists")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--console", help="the tessolo-console program, whose --help the page must cover")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    failures = 0
    for page in args.pages:
        try:
            check_page(page, args.version)
            if args.console and os.path.basename(page) == "tessolo-console.1":
                check_console_page(page, args.console)
            print(f"PASS {page}")
        except Failure as failure:
            print(f"FAIL {page}: {failure}", file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
