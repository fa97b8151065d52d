#!/usr/bin/env bash
# The book directory is deleted while the reader runs with a book open: the
# open book still reads, choosing a listed book reports it missing, the
# change-directory dialog opens, and Alt-X remembers the open book with its
# bookmark (the state file lives beside the program, not in the library).
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" gone

start GUIDE.TXT
wait_for "\[ *0/ *116\]" "the guide opens"
key PageDown
wait_for "\[ *20/ *116\]" "a page down"
key Insert
wait_for "Новая закладка" "Ins asks for a bookmark name"
t send-keys -t "$session" -l "before the directory went"
key Enter

rm -rf "$work/books"
key PageDown
wait_for "\[ *40/ *116\]" "the open book still reads"
key F3
wait_for "Выбор файла" "the old listing still opens"
# Past the sample EPUB and FB2 to the tale.
key Down
key Down
key Down
key Enter
wait_for "Не могу найти файл SKAZKA.TXT" "a listed book that is gone is reported"
key Enter
key M-d
wait_for "Change Directory" "the change-directory dialog opens without its directory"
key Escape
key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X: status $status"
[ -f "$work/bin/KALIPSON.DAT" ] || fail "no state file"
state_hex | grep -q "$(hex_of GUIDE.TXT)" || fail "the open book is not remembered"
state_hex | grep -q "$(hex_of "before the directory went")" || fail "the bookmark was lost"
echo "ok"
