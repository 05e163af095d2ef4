#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the console in a terminal of its own, made by tmux, types into it and
# reads the screen: the prompt, Enter, Up and Down, which put the
# calculator's recalled expressions on the line, and Ctrl+C, which drops the
# line being typed.
#
#   interactive_test.sh TMUX CONSOLE INPUTRC
set -u
tmux=$1 console=$2 inputrc=$3
# A private server, also when the test runs inside tmux.
unset TMUX
socket=$(mktemp -d) || exit 1
term() { "$tmux" -S "$socket/tmux" -f /dev/null "$@"; }
trap 'term kill-server 2>/dev/null; rm -rf "$socket"' EXIT

# The user's inputrc stays out; after the console has ended, its exit code
# shows.
# tmux runs a command string through the user's login shell, which may be
# nologin (a build user's): the command is given as arguments, run by sh.
# Ctrl+C reaches the whole foreground group, sh too, which a trap keeps
# alive as a shell keeps itself.
term new-session -d -x 80 -y 30 /bin/sh -c \
  "trap : INT; env INPUTRC='$inputrc' LC_ALL=C.UTF-8 TERM=screen '$console'; echo \"[exit \$?]\"; exec sleep 600" ||
  exit 1

failed=0
cursor_line() {
  row=$(term display-message -p '#{cursor_y}')
  term capture-pane -p | sed -n "$((row + 1))p"
}
# Waits until the line of the cursor reads $2 (trailing blanks aside); keys
# reach the console in order, so a later key shows that an earlier one was
# taken.
expect_line() {
  tries=0
  while [ "$(cursor_line)" != "$2" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "FAILED: $1: the line reads '$(cursor_line)', not '$2'. The screen:"
      term capture-pane -p
      failed=1
      return 1
    fi
    sleep 0.05
  done
}
keys() { term send-keys "$@"; }

expect_line "start" ">"
keys -l "2+"; keys Up; keys -l "3"
expect_line "Up before any calculation leaves the line alone" "> 2+3"
keys Enter; expect_line "Enter calculates" ">"
keys -l "p*2"; keys Enter; expect_line "second calculation" ">"
keys -l "(1"; keys Enter; expect_line "malformed expression" ">"
keys -l "z+1"; keys Enter; expect_line "third calculation" ">"
keys Up; expect_line "Up shows the calculation before the last" "> p*2"
keys Up; expect_line "Up again, slot 1" "> 2+3"
keys Up; expect_line "Up again, the empty slot 10" ">"
keys Down; expect_line "Down, slot 1" "> 2+3"
keys -l "9"; keys Down; expect_line "Down replaces what was typed: slot 2" "> p*2"
keys Enter; expect_line "Enter calculates the recalled text" ">"
keys Up; expect_line "Up after the fourth calculation, slot 3" "> z+1"
keys C-u
# Ctrl+C drops the line being typed for a new prompt; the results stay.
keys -l "1+"; keys C-c; expect_line "Ctrl+C drops the line" ">"
keys -l "z"; keys Enter; expect_line "a calculation after Ctrl+C" ">"
keys C-d
tries=0
until term capture-pane -p | grep -qx '\[exit [0-9]*\]'; do
  tries=$((tries + 1))
  [ "$tries" -gt 200 ] && break
  sleep 0.05
done

# What the terminal shows: the lines typed after their prompt, the transcript,
# and the error line.
expected='> 2+3
P = 2+3
P = 5
> p*2

Q = P*2
Q = 10
> (1
Erreur : Mauvaise disposition des parenthèses
> z+1

R = Z+1
R = 11
> p*2

S = P*2
S = 10
> 1+^C
> z

T = Z
T = 10
>
[exit 0]'
# The screen without trailing blanks and without its empty lines at the end.
shown=$(term capture-pane -p | sed 's/ *$//' |
  awk '{ line[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print line[i] }')
if [ "$shown" != "$expected" ]; then
  echo "FAILED: the term differs (- expected, + shown):"
  printf '%s\n' "$expected" >"$socket/expected"
  printf '%s\n' "$shown" >"$socket/shown"
  diff -u "$socket/expected" "$socket/shown" | tail -n +3
  failed=1
fi
exit $failed
