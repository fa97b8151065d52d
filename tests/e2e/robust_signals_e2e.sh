#!/usr/bin/env bash
# Ctrl-C, SIGTERM, SIGHUP, SIGUSR1 and SIGALRM while a dialog is open end
# the reader as Alt-X does: the open book is remembered with its line and a new bookmark, the
# state file is written, the exit status is 0 and the terminal is given back
# as it was (stty settings, alternate screen, mouse, cursor). Closing the
# terminal itself (tmux kills the pane) saves the state as well.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" signals

# Opens the guide, goes two pages down, makes a bookmark named $1 and opens
# the search dialog over it.
read_mark_and_open_a_dialog() {
  start GUIDE.TXT
  wait_for "\[ *0/ *116\]" "the guide opens"
  key PageDown
  key PageDown
  wait_for "\[ *40/ *116\]" "two pages down"
  key Insert
  wait_for "Новая закладка" "Ins asks for a bookmark name"
  t send-keys -t "$session" -l "$1"
  key Enter
  key F7
  wait_for "Поиск" "F7 opens the search dialog"
}

expect_saved() {
  local name="$1" how="$2"
  [ -f "$work/bin/KALIPSON.DAT" ] || fail "$how: no state file"
  state_hex | grep -q "$(hex_of "$name")" || fail "$how: the bookmark $name is not in the state file"
  state_hex | grep -q "$(hex_of GUIDE.TXT)" || fail "$how: the book is not remembered"
}

for how in TERM HUP USR1 ALRM INT; do
  rm -f "$work/bin/KALIPSON.DAT"
  read_mark_and_open_a_dialog "mark$how"
  before_modes="$(modes)"
  if [ "$how" = INT ]; then
    key C-c
  else
    kill -"$how" "$(cat "$work/pid")"
  fi
  wait_exit
  [ "$status" = 0 ] || fail "SIG$how: exit status $status"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "SIG$how: the terminal settings were not restored"
  after_modes="$(modes)"
  read -r -a m <<<"$after_modes"
  # alternate screen off, cursor shown, no mouse reporting, not in a mode
  [ "${m[0]} ${m[1]} ${m[5]} ${m[6]} ${m[9]}" = "0 1 0 0 0" ] || fail "SIG$how: pane modes after exit: $after_modes (while running: $before_modes)"
  expect_saved "mark$how" "SIG$how"
done

# The next start reopens the book at its line, with the bookmark.
start
wait_for "\[ *40/ *116\]" "the book comes back at line 40"
key F5
wait_for "1. markINT" "the bookmark list holds the bookmark made before Ctrl-C"
key Escape
key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X"

# The terminal goes away: tmux kills the pane (SIGHUP, no terminal left).
rm -f "$work/bin/KALIPSON.DAT"
read_mark_and_open_a_dialog "markGONE"
t kill-pane -t "$session"
for _ in $(seq 50); do
  [ -f "$work/bin/KALIPSON.DAT" ] && state_hex | grep -q "$(hex_of markGONE)" && break
  sleep 0.1
done
expect_saved markGONE "a closed terminal"
echo "ok"
