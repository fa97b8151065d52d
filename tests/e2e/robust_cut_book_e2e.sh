#!/usr/bin/env bash
# A book cut short while it is open: reading where its lines were is a read
# error. The reader shows "Ошибка 30 при чтении файла", and once the user
# has read it, ends with a non-zero status after remembering the book with
# its line and its bookmarks and writing the state file.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" cut

# Larger than one window of the pager, so reading its end reads the file.
awk 'BEGIN { for (i = 0; i < 40000; i++) printf "Line %06d of a big book\r\n", i }' >"$work/books/BIG.TXT"

start BIG.TXT
wait_for "\[ *0/ *40000\]" "the big book opens"
key PageDown
wait_for "\[ *20/ *40000\]" "a page down"
key Insert
wait_for "Новая закладка" "Ins asks for a bookmark name"
t send-keys -t "$session" -l "before the cut"
key Enter

: >"$work/books/BIG.TXT"
key End
wait_for "Ошибка 30 при чтении файла" "reading the cut book reports the read error"
wait_for "BIG.TXT" "the message names the book"
[ ! -e "$work/exit" ] || fail "the reader ended before the user saw the message"
key Enter
wait_exit
[ "$status" != 0 ] || fail "the reader ended with status 0 after a read error"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings were not restored"

[ -f "$work/bin/KALIPSON.DAT" ] || fail "no state file after the read error"
state_hex | grep -q "$(hex_of BIG.TXT)" || fail "the book is not remembered"
state_hex | grep -q "$(hex_of "before the cut")" || fail "the bookmark was lost"

# The book is whole again: the next start reopens it with its bookmark.
awk 'BEGIN { for (i = 0; i < 40000; i++) printf "Line %06d of a big book\r\n", i }' >"$work/books/BIG.TXT"
start
wait_for "Line 000000 of a big book" "the remembered book is reopened"
key F5
wait_for "1. before the cut" "its bookmark is there"
key Escape
key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X"
echo "ok"
