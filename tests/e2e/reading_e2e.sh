#!/usr/bin/env bash
# Reading a real book in tmux: a long FAQ in CP866 is chosen with F3 and
# searched for a Cyrillic word typed in UTF-8; the found line comes to the
# top, the line indicator follows and the history indicator counts the
# places left; Find next goes on, Back returns; a case-sensitive search
# skips the lower-case match; go to line jumps by number; a bookmark is
# made; after a restart F4 lists the book with its mark and F5 reaches the
# bookmark by name.
# $1 is the reader. It is copied into a directory of its own, because the
# state file lives beside the program.
set -u

source "$(dirname "$0")/tmux_lib.sh"
corpus="${KP_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/../shared/corpus"
if [ ! -f "$corpus/DEBFAQ.TXT" ]; then
  echo "skipped: no corpus at $corpus"
  exit 77
fi
e2e_setup "$1" reading empty
cp "$corpus/DEBFAQ.TXT" "$work/books/"
chmod u+w "$work/books/DEBFAQ.TXT"

# The line indicator of a window over the whole 80 by 25 screen.
wait_line() { wait_for "\[ *$1/  4246\]═╝\$" "$2"; }

# How many digits of the history indicator (bottom frame line, cells 3 to
# 12 of the screen) are in the frame-icon colour, the colour of the line
# indicator's numbers. Colours are compared by their foreground only.
history_shown() {
  row_cells 24 | perl -CS -ne '
    chomp;
    my ($ch, $colours) = split /\t/;
    push @cells, [$ch, (split / /, $colours)[0]];
    END {
      my $text = join "", map { $_->[0] } @cells;
      $text =~ /\[( *\d+)\/ *\d+\]/ or exit 2;
      my $icon = $cells[$-[1] + length($1) - 1][1];
      my $n = 0;
      for my $i (3 .. 12) { $n++ if $cells[$i][0] =~ /\d/ && $cells[$i][1] eq $icon }
      print $n;
    }'
}

wait_history() {
  local shown=""
  for _ in $(seq 50); do
    shown="$(history_shown)"
    [ "$shown" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2 (the history indicator shows $shown stored places, not $1)"
}

start
key F3
wait_for "Выбор файла" "F3 opens the book list"
wait_for "\[ DEBFAQ.TXT   \] Часто задаваемые вопросы о Debian" "the book is listed, described by its first lines"
key Enter
wait_for "Часто задаваемые вопросы о Debian.*═1═╗" "the book opens in window 1"
wait_line "     0" "the book opens at line 0 of 4246"
wait_history 0 "nothing stored at opening"

# --- search, Find next, Back.
key F7
wait_for "═ Поиск ═" "F7 opens the search dialog"
wait_for "\[ \] Учесть регистр" "the case box starts clear"
text "ядро"
wait_for "║  ядро  " "the word typed in UTF-8 shows in the input line"
key Enter
wait_line "    69" "the first line with the word, in any case, comes to the top"
row 3 | grep -q "^║        даже ядро\. Они очень старые" || fail "the found line is the top row"
wait_history 1 "the search stored the line it left"
key S-F7
wait_line "   199" "Find next goes on to the next line with the word"
row 3 | grep -q "ядро" || fail "the next match is the top row"
wait_history 2 "Find next stored another line"
key BSpace
wait_line "    69" "Back returns to the first match"
wait_history 1 "Back takes one place off"
key BSpace
wait_line "     0" "Back again returns to the start"
wait_history 0 "the history is empty again"

# --- with "Учесть регистр" the capital finds only the capitalised word.
key F7
wait_for "║  ядро  " "the search dialog opens with the last text"
text "Ядро"
wait_for "║  Ядро  " "typing replaces the offered text"
key M-h
wait_for "\[X\] Учесть регистр" "Alt with the key of р ticks the case box"
key Enter
wait_line "   368" "a case-sensitive search skips the lines with ядро"
row 3 | grep -q "Ядро" || fail "the capitalised word is on the top row"

# --- go to line.
key M-l
wait_for "═ Перейти к\.\.\. ═" "Alt-L opens the go-to-line dialog"
wait_for "Номер cтроки   368 " "it offers the top line"
text "2000"
key Enter
wait_line "  2000" "the view jumps to the line entered"
wait_history 2 "the jump stored the line it left"

# --- a bookmark at line 2000, then back to the start and out.
key Insert
wait_for "═ Новая закладка ═" "Ins asks for the bookmark's name"
text "Архив сид"
wait_for "║  Архив сид  " "the name shows as typed"
key Enter
key Home
wait_line "     0" "Home goes to the start"
key M-x
wait_for "EXITED 0" "Alt-X ends the program with status 0"

# --- the next start: the book comes back; closed, F4 lists it with its mark.
start
wait_line "     0" "the book is reopened at the line where reading stopped"
wait_history 0 "the history is not kept across runs"
key C-F4
wait_for "^░░░░░░░░░░░░░░░░░░░░" "Ctrl-F4 closes the window"
key F4
wait_for "Выбор ранее открывавшегося файла" "F4 lists the remembered books"
wait_for "√ \[ DEBFAQ.TXT   \] Часто задаваемые вопросы о Debian" "the book of this directory carries its mark"
key Enter
wait_line "     0" "the remembered book opens at its line"
key F5
wait_for "═ Список закладок ═" "F5 lists the bookmarks"
wait_for "║   1\. Архив сид " "the bookmark is listed by its number and name"
key Enter
wait_line "  2000" "choosing the bookmark jumps to its line"
row 3 | grep -q "^║    The archive administrators worked around this problem" || fail "the bookmarked line is the top row"
wait_history 0 "a jump to a bookmark stores nothing"
key M-x
wait_for "EXITED 0" "Alt-X ends the second run with status 0"
echo "ok"
