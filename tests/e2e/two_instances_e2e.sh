#!/usr/bin/env bash
# Two readers from one program directory, each reading a book of its own,
# quit at the same moment, several times over: neither reports a failed
# save, and the state file keeps both books, each at the line its reader
# left it, so that each opens there again.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" two

# Starts a reader on book $2 in session $1, recording its exit status; a
# small screen, so that the short book scrolls too.
start_in() {
  local name="$1" book="$2"
  rm -f "$work/exit.$name"
  local tries=0
  until t -f /dev/null new-session -d -s "$name" -x 80 -y 12 \
    "cd '$work/books' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$work/bin/kalipson' $book; echo \$? > '$work/exit.$name.tmp'; mv '$work/exit.$name.tmp' '$work/exit.$name'; echo EXITED; sleep 60" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || { echo "skipped: tmux cannot start a session"; exit 77; }
    sleep 0.2
  done
}

# The line counter of the book window in session $1.
line_in() { t capture-pane -p -t "$1" | grep -o '\[ *[0-9]*/ *[0-9]*\]' | head -1 | tr -d ' []' | cut -d/ -f1; }

wait_line() {
  local name="$1" want="$2"
  for _ in $(seq 100); do
    [ "$(line_in "$name")" = "$want" ] && return 0
    sleep 0.1
  done
  session="$name"
  fail "session $name: the book does not stand at line $want"
}

wait_exit_of() {
  for _ in $(seq 100); do
    [ -f "$work/exit.$1" ] && return 0
    sleep 0.1
  done
  session="$1"
  fail "session $1: the reader does not end"
}

t kill-server >/dev/null 2>&1
for round in 1 2 3 4 5; do
  start_in a GUIDE.TXT
  start_in b SKAZKA.TXT
  # Each round moves each book one line further from where the last left it.
  wait_line a "$((round - 1))"
  wait_line b "$((round - 1))"
  t send-keys -t a Down
  t send-keys -t b Down
  wait_line a "$round"
  wait_line b "$round"
  # Both at once: one tmux command sends both keys.
  t send-keys -t a M-x \; send-keys -t b M-x
  wait_exit_of a
  wait_exit_of b
  for name in a b; do
    [ "$(cat "$work/exit.$name")" = 0 ] || { session="$name"; fail "round $round: reader $name ended with $(cat "$work/exit.$name")"; }
    if t capture-pane -p -t "$name" | grep -q "не удалось записать"; then
      session="$name"
      fail "round $round: reader $name could not save"
    fi
  done
  for book in GUIDE.TXT SKAZKA.TXT; do
    state_hex | grep -q "$(hex_of "$book")" || fail "round $round: $book is not in the state file"
  done
  t kill-server >/dev/null 2>&1
done
echo "two instances: ok"
