#!/usr/bin/env bash
# Every match in one list, in tmux: Ctrl-F7 asks for a word, lists the lines
# that hold it in book order with their line numbers, and Enter on the
# fifth opens the book there; Alt-F7 then finds the match before it.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" find_all empty
# "needle" on lines 10, 30, 50, ... of 400.
perl -e 'for my $i (0 .. 399) {
    print(($i % 20 == 10 ? "a needle on line $i" : "hay $i"), "\r\n");
  }' > "$work/books/HAY.TXT"

start HAY.TXT
wait_for "\[ *0/ *400\]" "the book opens at line 0"
key C-F7
wait_for "═ Найти все ═" "Ctrl-F7 opens the search dialog"
text "needle"
key Enter
wait_for "═ Найдено ═" "the matches are listed"
screen | grep -q "Найдено строк: 20" || fail "the list says how many lines hold the word"
list="$(screen | grep -n "a needle on line" | head -5)"
echo "$list" | sed -n 1p | grep -q "line 10 *10 " || fail "the first match is line 10"
echo "$list" | sed -n 5p | grep -q "line 90 *90 " || fail "the fifth match is line 90"
for _ in 1 2 3 4; do key Down; done
key Enter
wait_for "\[ *90/ *400\]" "Enter on the fifth match opens line 90"
row 3 | grep -q "a needle on line 90" || fail "line 90 is on the top row"
# Alt-F7 goes on backwards with the same word; Backspace retraces both jumps.
key M-F7
wait_for "\[ *70/ *400\]" "Alt-F7 finds the match before"
key BSpace
wait_for "\[ *90/ *400\]" "Backspace returns to line 90"
key BSpace
wait_for "\[ *0/ *400\]" "Backspace returns to line 0"

key M-x
wait_exit
[ "$status" = 0 ] || fail "the reader ends with 0, not $status"
echo "ok"
