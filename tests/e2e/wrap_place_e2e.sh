#!/usr/bin/env bash
# A place inside a long paragraph outlives the program and the width of the
# terminal, in tmux: paged into the middle of a paragraph and quit, the
# reader started again in a wider terminal shows the same words on its top
# row, on the same line. $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" wrap_place empty
book="$work/books/ABZACY.TXT"
# Every word is of its own, so a row's first word names the place.
for p in 0 1 2; do
  line=""
  for k in $(seq 100 699); do line="$line фраза$p.$k,"; done
  printf '%s\n' "${line# }"
done > "$book"

start ABZACY.TXT
wait_for "^║фраза0.100, фраза0.101," "the first paragraph starts the first row"
for _ in 1 2 3; do key PgDn; done
wait_for "═ UTF-8 ◄┘ \[ *0/ *3\]═╝\$" "three pages down, still in the first paragraph"
first="$(row 3 | sed -E 's/^║([^ ,]*),.*/\1/')"
case "$first" in
  фраза0.*) ;;
  *) fail "the top row starts with a word of the first paragraph (got '$first')" ;;
esac
[ "$first" != "фраза0.100" ] || fail "the top row is inside the paragraph"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
grep -q "ABZACY.TXT.*top=0:[1-9]" "$work/bin/KALIPSON.EXT" || fail "KALIPSON.EXT keeps the place inside the line"

e2e_width=120 start
wait_for "═ UTF-8 ◄┘ \[ *0/ *3\]═╝\$" "the next run opens at the same line"
row 3 | grep -q "[ ║]$first," || fail "the top row at 120 columns holds the same word, $first"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
echo "ok"
