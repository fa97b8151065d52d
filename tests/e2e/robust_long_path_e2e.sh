#!/usr/bin/env bash
# A library whose directory path is 255 bytes long, the most a record keeps:
# a book read there is remembered with its line and reopened from there at
# the next start.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" longpath

deep="$work/books"
while [ "${#deep}" -lt 254 ]; do
  room=$((253 - ${#deep}))
  [ "$room" -gt 60 ] && room=60
  [ "$room" -lt 1 ] && break
  deep="$deep/$(printf '%*s' "$room" '' | tr ' ' d)"
done
deep="${deep:0:254}"
mkdir -p "$deep"
[ "${#deep}" -eq 254 ] || fail "the test directory is ${#deep} bytes, not 254"
cp "$work/books/GUIDE.TXT" "$deep/"
# The reader starts in the library; the book is named by its full path.
start "$deep/GUIDE.TXT"
wait_for "\[ *0/ *116\]" "the guide opens from the deep directory"
key PageDown
key PageDown
wait_for "\[ *40/ *116\]" "two pages down"
key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X: status $status"
state_hex | grep -q "$(hex_of "$deep/")" || fail "the whole 255-byte directory is not in the state file"

start
wait_for "\[ *40/ *116\]" "the book is reopened from the deep directory at its line"
key M-x
wait_exit
echo "ok"
