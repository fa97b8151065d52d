#!/usr/bin/env bash
# A test run through the e2e helpers leaves nothing behind: neither its
# tmux server's socket file nor its temporary directory, whether the test
# passes or fails.
# $1 is the reader.
set -u
reader="${1:?usage: $0 path/to/kalipson}"
lib="$(cd "$(dirname "$0")" && pwd)/tmux_lib.sh"
if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: no tmux"
  exit 77
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# run_child NAME OUTCOME: a small test that starts the reader and ends as
# OUTCOME says (quit: Alt-X; fail: a failing check while the reader runs;
# ended: a session of its own, without start, whose server has ended by
# the time the test exits).
run_child() {
  KP_SOURCE_DIR="${KP_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}" bash -c '
    source "$1"
    e2e_setup "$2" "$3"
    if [ "$5" = ended ]; then
      t -f /dev/null new-session -d -s own "sleep 60" || exit 77
      t display-message -p "#{socket_path}" > "$4/socket"
      echo "$work" > "$4/work"
      t kill-session -t own
      exit 0
    fi
    start
    echo "$socket_path" > "$4/socket"
    echo "$work" > "$4/work"
    if [ "$5" = fail ]; then fail "on purpose" >/dev/null; fi
    key M-x
    wait_exit
    exit 0' child "$lib" "$reader" "$1" "$out" "$2"
}

for outcome in quit fail ended; do
  rm -f "$out/socket" "$out/work"
  run_child "cleanup-$outcome" "$outcome"
  code=$?
  [ -s "$out/socket" ] || { [ "$code" = 77 ] && { echo "skipped: tmux cannot start a session"; exit 77; }; echo "FAIL: $outcome: no socket path recorded"; exit 1; }
  socket_file="$(cat "$out/socket")"
  if [ "$outcome" != fail ] && [ "$code" != 0 ]; then echo "FAIL: the child test failed ($code)"; exit 1; fi
  if [ "$outcome" = fail ] && [ "$code" = 0 ]; then echo "FAIL: the failing child passed"; exit 1; fi
  [ -e "$socket_file" ] && { echo "FAIL: $outcome: the socket file $socket_file is left behind"; exit 1; }
  [ -e "$(cat "$out/work")" ] && { echo "FAIL: $outcome: the work directory is left behind"; exit 1; }
done
echo "ok"
