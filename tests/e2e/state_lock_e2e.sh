#!/usr/bin/env bash
# Another reader holds the state lock when this one quits: the screen is
# given back and a line on the standard error says the save waits; Ctrl-C
# gives up, the run's state waits in a pending file that the message names,
# and the exit status is 3. The next start, with the lock free, opens the
# book at its line and the pending file is gone.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" statelock

start GUIDE.TXT
wait_for "\[ *0/ *116\]" "the guide opens"
key PageDown
wait_for "\[ *20/ *116\]" "a page down"

# The holder: a shell that keeps the lock until the test writes to a FIFO
# (or a minute has passed, should the test fail first).
mkfifo "$work/release"
(
  exec 8<>"$work/release"
  flock 9
  : >"$work/locked"
  read -r -t 60 -u 8 _
) 9>"$work/bin/KALIPSON.LCK" &
wait_file "$work/locked" "the holder takes the lock"

key M-x
wait_for "waiting for another copy of the program" "the wait is said once the screen is given back"
[ ! -f "$work/exit" ] || fail "the reader did not wait for the lock"
key C-c
wait_exit
[ "$status" = 3 ] || fail "a state that went to a pending file ends with status $status, not 3"
ls "$work/bin"/KALIPSON.DAT.*.pending >/dev/null 2>&1 || fail "no pending file"
screen | grep -q "state is kept apart for" || fail "the pending file is not named"
[ ! -f "$work/bin/KALIPSON.DAT" ] || fail "the state file was written without the lock"

echo >"$work/release"
wait
start
wait_for "\[ *20/ *116\]" "the next start opens the book at its line"
! ls "$work/bin"/KALIPSON.DAT.*.pending >/dev/null 2>&1 || fail "the pending file stays after its merge"
key M-x
wait_exit
[ "$status" = 0 ] || fail "exit status $status after a save with the lock"
echo "ok"
