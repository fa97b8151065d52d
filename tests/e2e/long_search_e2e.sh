#!/usr/bin/env bash
# Stopping long work in tmux: a book of 2 GB whose lines of a and b never
# hold eleven a in a row. A search for them has a candidate on every line,
# so it runs for seconds even from memory; it shows the box "Поиск" with the
# book's name and a per cent figure, and Esc stops it at once: the box goes,
# the view stays at its line, nothing is stored for Back, Find next does
# nothing, and the reader goes on working and ends normally.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" long_search empty
book="$work/books/BIG.TXT"
perl -e 'srand(17); my $s = "";
  while (length($s) < 1048576) {
    my ($l, $run) = ("", 0);
    while (length($l) < 200) {
      my $c = rand() < 0.5 ? "a" : "b";
      $run = $c eq "a" ? $run + 1 : 0;
      if ($run > 10) { $c = "b"; $run = 0 }
      $l .= $c;
    }
    $s .= "$l\r\n";
  }
  print $s' > "$work/block"
for _ in $(seq 2000); do cat "$work/block"; done > "$book" 2>/dev/null ||
  { echo "skipped: no room for a book of 2 GB"; exit 77; }

# Waits up to `seconds` for a line of the screen to match a pattern.
wait_long() {
  local pattern="$1" seconds="$2" what="$3"
  for _ in $(seq $((seconds * 10))); do
    if screen | grep -q -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  fail "$what (no line matches '$pattern')"
}

start BIG.TXT
wait_long "\[ *0/ *[0-9]*\]═╝\$" 60 "the book opens at line 0"

first="$(row 3)"
key F7
wait_for "═ Поиск ═" "F7 opens the search dialog"
text "aaaaaaaaaaa"
key Enter
wait_long "Выполнено: [0-9]*%" 20 "the search shows its progress"
box="$(screen)"
echo "$box" | grep -q "═ Поиск ═" || fail "the box is titled Поиск"
echo "$box" | grep -q "BIG.TXT" || fail "the box names the book"
echo "$box" | grep -q "Отмена" || fail "the box has its Отмена button"
key Escape
for _ in $(seq 10); do
  screen | grep -q "Выполнено" || break
  sleep 0.1
done
screen | grep -q "Выполнено" && fail "Esc stops the search within a second"
[ "$(row 3)" = "$first" ] || fail "the view shows its first line again"
screen | grep -q "\[ *0/ *[0-9]*\]═╝\$" || fail "the view stays at line 0"
[ -e "$work/exit" ] && fail "the reader goes on after a stopped search"

# As after a search without a match, Find next does nothing.
key S-F7
sleep 0.7
screen | grep -q "Выполнено" && fail "Find next after a stopped search does nothing"

key M-x
wait_exit
[ "$status" = 0 ] || fail "the reader ends with 0, not $status"
echo "ok"
