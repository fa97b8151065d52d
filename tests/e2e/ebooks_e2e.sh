#!/usr/bin/env bash
# The sample FB2 and EPUB books in tmux: each chosen with F3 from the list,
# where its author and title describe it, read wrapped with its format on
# the bottom frame, searched for a word of its notes, bookmarked there; after
# Alt-X the next start reopens it at that very line with its bookmark.
# $1 is the reader.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" ebooks

title="Анна Берестова. Три вечера у реки"
# The line indicator's figures on the bottom frame, as "top/total".
indicator() { row 24 | sed -n 's/.*\[ *\([0-9]*\)\/ *\([0-9]*\)\]═╝$/\1\/\2/p'; }

# read_book FORMAT DOWNS: opens the book DOWNS rows below the guide in the
# list, checks it, finds a word of its notes, bookmarks it; sets `found`.
read_book() {
  local format="$1" downs="$2"
  key F3
  wait_for "Выбор файла" "F3 opens the book list"
  wait_for "\] $title" "the $format book is listed under its author and title"
  for _ in $(seq "$downs"); do key Down; done
  key Enter
  wait_for "═ $title ═" "the $format book opens under its author and title"
  wait_for "═ $format ◄┘ \[ *0/" "the frame names $format and wraps its lines"
  wait_for "^║Паром пришёл в Ольховку позже обычного: над рекой стоял туман, и" "the paragraph fills a row"
  wait_for "^║Савелий вёл его по звуку" "and goes on in the next row"
  screen | grep -q "<" && fail "no markup is shown"
  key F7
  wait_for "═ Поиск ═" "F7 opens the search dialog"
  text "девяносто"
  key Enter
  wait_for "девяносто шесть листов" "a word of the notes is found in the $format book"
  found="$(indicator)"
  [ -n "$found" ] && [ "${found%%/*}" -gt 0 ] || fail "the search moves down the book ($found)"
  key Insert
  wait_for "Новая закладка" "Ins asks for a bookmark name"
  text "тетрадь"
  key Enter
  key M-x
  wait_for "EXITED 0" "Alt-X ends the program"
}

# reopened FORMAT: the next start shows the book at the line found, with
# its bookmark.
reopened() {
  local format="$1"
  start
  wait_for "═ $title ═" "the $format book is reopened"
  wait_for "═ $format ◄┘ \[" "still named on the frame"
  [ "$(indicator)" = "$found" ] || fail "the $format book is reopened at $found, not $(indicator)"
  key F5
  wait_for "тетрадь" "the bookmark is kept"
  key Escape
}

start
read_book FB2 2
grep -q "shape=1" "$work/bin/KALIPSON.EXT" || fail "KALIPSON.EXT keeps the shape of the made text"
reopened FB2
key C-F4
read_book EPUB 1
reopened EPUB
key M-x
wait_for "EXITED 0" "Alt-X ends the program"
echo "ok"
