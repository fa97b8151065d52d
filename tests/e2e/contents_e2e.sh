#!/usr/bin/env bash
# The contents in tmux: in a book of chapters, F2 lists them with the first
# one focused; Down twice and Enter bring the third chapter to the top, and
# Backspace returns to where the reader was.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" contents empty
# Chapters on lines 0, 100, 200 and 300, each between empty lines.
perl -e 'for my $i (0 .. 399) {
    my $l = $i % 100 == 0 ? "Chapter " . ($i / 100 + 1)
          : ($i % 100 == 1 || $i % 100 == 99) ? "" : "text of line $i";
    print "$l\r\n";
  }' > "$work/books/NOVEL.TXT"

start NOVEL.TXT
wait_for "\[ *0/ *400\]" "the book opens at line 0"
key F2
wait_for "═ Содержание ═" "F2 shows the contents"
screen | grep -q "Chapter 4 *300" || fail "each chapter shows with its line"
key Down
key Down
key Enter
wait_for "\[ *200/ *400\]" "Enter on the third chapter brings it to the top"
row 3 | grep -q "Chapter 3" || fail "the third chapter is on the top row"
key BSpace
wait_for "\[ *0/ *400\]" "Backspace returns to line 0"

key M-x
wait_exit
[ "$status" = 0 ] || fail "the reader ends with 0, not $status"
echo "ok"
