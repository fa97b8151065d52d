#!/usr/bin/env bash
# Reading a UTF-8 book with Unix line ends in tmux: its Cyrillic text shows
# as itself, a case-insensitive Cyrillic search finds its capitals, a tab
# moves to the next multiple of 8, the bottom frame names
# the encoding and the wrap mark left of the line indicator, and after a
# restart the book is reopened at the line where reading stopped. Ctrl-E
# picks another encoding, which the frame shows and the next run remembers.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" unix_text empty
book="$work/books/ROMAN.TXT"
for i in $(seq 0 199); do
  if [ "$i" = 77 ]; then
    printf 'Здесь лежит ЯБЛОКО, одно\n'
  else
    printf 'Строка %d: съешь же ещё этих мягких французских булок\n' "$i"
  fi
done > "$book"
printf 'Таб:\tпосле\n' >> "$book"

wait_line() { wait_for "═ $1 \[ *$2/ *201\]═╝\$" "$3"; }

start ROMAN.TXT
wait_for "^║Строка 0: съешь же ещё этих мягких французских булок" "the Cyrillic text shows as itself"
wait_for "^║Строка 1: " "each LF ends a line"
wait_line "UTF-8 ◄┘" 0 "the frame names the encoding left of the line indicator"

key F7
wait_for "═ Поиск ═" "F7 opens the search dialog"
text "яблоко"
key Enter
wait_line "UTF-8 ◄┘" 77 "a lower-case Cyrillic text finds its capitals in the UTF-8 book"
wait_for "^║Здесь лежит ЯБЛОКО, одно" "the found line is the top row"
key Home

key End
wait_for "^║Таб:    после " "a tab moves to column 8"
wait_line "UTF-8 ◄┘" 180 "End shows the last page of 201 lines"

key M-l
wait_for "═ Перейти к\.\.\. ═" "Alt-L opens the go-to-line dialog"
text "120"
key Enter
wait_line "UTF-8 ◄┘" 120 "the view jumps to line 120"
wait_for "^║Строка 120: " "line 120 is the top row"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"

start
wait_line "UTF-8 ◄┘" 120 "the book is reopened at line 120"
wait_for "^║Строка 120: съешь" "and shows it as UTF-8"

key C-e
wait_line "◄┘" 120 "Ctrl-E: CP866, which the frame does not name"
key C-e
wait_line "CP1251 ◄┘" 120 "Ctrl-E again: CP1251, the top line kept"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
grep -q "ROMAN.TXT	encoding=CP1251" "$work/bin/KALIPSON.EXT" || fail "KALIPSON.EXT keeps the choice"

start
wait_line "CP1251 ◄┘" 120 "the next run shows the book in the encoding chosen"
key C-e
key C-e
wait_line "UTF-8 ◄┘" 120 "the cycle comes back to UTF-8"
wait_for "^║Строка 120: съешь" "the text shows as UTF-8 again"
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
echo "ok"
