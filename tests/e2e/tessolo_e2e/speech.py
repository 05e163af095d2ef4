# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Orca in a session, and what it says."""

import os
import re
import threading
import time
import tty

from .waiting import START_TIMEOUT, WAIT_TIMEOUT, ScenarioFailure, wait_for


# An utterance in Orca's debug log: SPEECH OUTPUT: 'text' then its voice.
SPEECH_OUTPUT = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\[?\{|$)")
SPEECH_START = re.compile(r"SPEECH OUTPUT: '(.*)$")
SPEECH_END = re.compile(r"^(.*?)'\s*(?:\[?\{|$)", re.DOTALL)

# The line of Orca's debug log that says it has started its event loop (the
# words differ between versions).
ORCA_READY = re.compile(r"ORCA: Starting (?:ATSPI registry|Atspi main event loop)", re.IGNORECASE)


class Speech:
    """The screen reader of a session, mixed into Session: Orca started on
    the running window, its utterances read from its debug log."""

    def _start_screen_reader(self):
        """Orca with an empty preferences folder of its own (its defaults, no
        braille display), speaking through a
        speech-dispatcher that it starts itself, with the dummy output
        module and libao's null driver: no sound device is needed. Orca's
        debug log has a line SPEECH OUTPUT for each utterance."""
        home = os.path.join(self.runtime_dir, "reader")
        config = os.path.join(home, "config")
        prefs = os.path.join(home, "orca")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        os.makedirs(prefs)
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n')
        with open(os.path.join(home, ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        self.speech_log = os.path.join(self.output, f"{self.name}-orca-debug.log")
        # Orca writes its debug log through a buffer of 8 kB, which a quiet
        # moment leaves unwritten; to a terminal it writes each line at once.
        # The harness reads the terminal and copies it into the log.
        master, slave = os.openpty()
        tty.setraw(slave)
        terminal = os.ttyname(slave)
        log = open(self.speech_log, "wb")

        def copy():
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                log.write(data)
                log.flush()
            log.close()
        threading.Thread(target=copy, daemon=True).start()
        self.terminals = (master, slave)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), GSETTINGS_BACKEND="memory",
                   AT_SPI_BUS_ADDRESS=self.a11y_address)
        self.screen_reader = self._spawn("orca", self._orca_command(prefs, terminal, env), env=env)
        self.expect_spoken("Orca to start", "Screen reader on", since=0, timeout=START_TIMEOUT)

    def _orca_command(self, prefs, terminal, env):
        """Orca's command line, as this Orca's help says it takes it: one
        that has a preferences folder of its own is given the empty one and
        braille turned off; one without keeps its settings in GSettings,
        whose memory backend gives it its defaults."""
        usage = self._run(["orca", "--help"], env=env).stdout.decode(errors="replace")
        command = ["orca"]
        if "--user-prefs" in usage:
            command += ["-u", prefs]
        if "--disable" in usage:
            command += ["--disable=braille", "--disable=braille-monitor"]
        return command + [f"--debug-file={terminal}"]

    def wait_screen_reader_ready(self):
        """Waits until Orca has started its event loop, which its debug log
        says once its key bindings are in place: until then it takes keys
        (digits among them) for its own commands."""
        def ready():
            try:
                with open(self.speech_log, "rb") as log:
                    return True if ORCA_READY.search(log.read().decode(errors="replace")) else None
            except OSError:
                return None
        wait_for("Orca to start its event loop", ready, START_TIMEOUT)

    def utterances(self, since=0):
        """What Orca said, in order, from the utterance numbered since."""
        try:
            with open(self.speech_log, "rb") as log:
                lines = log.read().decode(errors="replace").splitlines()
        except OSError:
            return []
        said = []
        # An utterance of several lines goes on, indented, on the lines after.
        pending = None
        for line in lines:
            if pending is not None:
                pending += "\n" + line.strip()
                found = SPEECH_END.search(pending)
                if found:
                    said.append(found.group(1).strip())
                    pending = None
                continue
            found = SPEECH_OUTPUT.search(line)
            if found:
                said.append(found.group(1).strip())
            elif SPEECH_START.search(line):
                pending = SPEECH_START.search(line).group(1)
        return said[since:]

    def speech_mark(self):
        """The number of utterances so far, to read what comes after, once
        Orca is quiet: as a user waits for it to finish before the next key.
        Orca reads the program's events from a queue; a key pressed while
        it still works through them (a report just closed) may be taken
        for a focus change that Orca then no longer presents."""
        self.wait_screen_reader_quiet()
        return len(self.utterances())

    def wait_screen_reader_quiet(self, quiet=0.5):
        """Waits until Orca's debug log has not grown for quiet seconds
        (when idle, Orca writes a line every two seconds at most)."""
        last = [None, time.monotonic()]

        def settled():
            size = os.path.getsize(self.speech_log)
            now = time.monotonic()
            if size != last[0]:
                last[:] = [size, now]
                return None
            return True if now - last[1] >= quiet else None
        wait_for("Orca to be quiet", settled)

    def expect_spoken(self, description, text, since, timeout=WAIT_TIMEOUT, selected=False, alternatives=()):
        """Waits until Orca says text, or one of the alternatives (which Orca
        may end with a period; a selected text it may follow with
        "selected") after the mark since; gives the mark after that
        utterance."""
        bare = {t.rstrip(".") for t in (text, *alternatives)}
        texts = bare | {t + " selected" for t in bare} if selected else bare

        def said():
            for index, utterance in enumerate(self.utterances(since)):
                if utterance.rstrip(".") in texts:
                    return since + index + 1
            return None
        try:
            return wait_for(f"{description}: Orca to say {text!r}", said, timeout)
        except ScenarioFailure as failure:
            raise ScenarioFailure(f"{failure}; it said {self.utterances(since)!r}") from None

    def times_spoken(self, text, since):
        return sum(utterance in (text, text + ".") for utterance in self.utterances(since))
