#!/usr/bin/env bash
# Reading a book of long paragraphs wrapped, in tmux: a UTF-8 Unix text
# wraps from the start, each paragraph on the rows it needs; PgDn reads it
# page by page to its end, whose last words end the bottom row; Ctrl-W shows
# the paragraphs cut at the window's edge and the frame drops its wrap mark;
# Ctrl-W again wraps them back at the row read before, and the next run
# keeps the choice and the line.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" wrap empty
book="$work/books/ABZACY.TXT"
words="съешь же ещё этих мягких французских булок да выпей чаю"
for i in $(seq 0 39); do
  line="Абзац $i:"
  for _ in 1 2 3 4 5; do line="$line $words"; done
  printf '%s\n' "$line"
done > "$book"
printf 'Последний абзац, и в нём КОНЕЦ.\n' >> "$book"

indicator() { wait_for "═ $1 \[ *$2/ *41\]═╝\$" "$3"; }

start ABZACY.TXT
indicator "UTF-8 ◄┘" 0 "a UTF-8 Unix text wraps from the start"
wait_for "^║Абзац 0: съешь же ещё" "the first paragraph starts the first row"
row 4 | grep -q "^║Абзац 1:" && fail "the first paragraph goes on in the second row"
row 4 | grep -q "^║этих мягких" || fail "the second row goes on with the first paragraph's words"

for _ in $(seq 30); do
  key PgDn
  row 23 | grep -q "КОНЕЦ\." && break
done
wait_for "^║Последний абзац, и в нём КОНЕЦ\. *.$" "PgDn reads to the end: its last row is the bottom row"
key PgDn
wait_for "^║Последний абзац, и в нём КОНЕЦ\. *.$" "PgDn at the end stays there"
top="$(screen | sed -n 24p | sed -E 's/.*\[ *([0-9]+)\/.*/\1/')"

# Unwrapped, the top line can be at most 41 - 21: the last page of lines.
flat=$((top < 20 ? top : 20))
key C-w
indicator UTF-8 "$flat" "Ctrl-W: no wrapping, no wrap mark, the top line kept within the last page"
wait_for "^║Абзац $((flat + 1)): " "each row shows one paragraph's start"
key C-w
indicator "UTF-8 ◄┘" "$top" "Ctrl-W again wraps, back at the line read before"
wait_for "^║Последний абзац, и в нём КОНЕЦ\. *.$" "and at its very row: the end"
key Home
indicator "UTF-8 ◄┘" 0 "Home goes to the start"
key Down
key Down
key Down
indicator "UTF-8 ◄┘" 0 "Down moves by rows through the first paragraph"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
grep -q "ABZACY.TXT	wrap=on" "$work/bin/KALIPSON.EXT" || fail "KALIPSON.EXT keeps the wrap mode"

start
indicator "UTF-8 ◄┘" 0 "the next run reopens the book wrapped at its line"
echo "ok"
