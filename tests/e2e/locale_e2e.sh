#!/usr/bin/env bash
# A terminal whose locale is not UTF-8: in a KOI8-R locale the reader writes
# the screen in KOI8-R (not UTF-8) and reads the keyboard in KOI8-R, so
# Cyrillic typed in the search dialog comes back on the screen as typed.
# The locale is compiled for the test (skipped where localedef or its
# sources are missing). The pane's raw output is read through pipe-pane.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" locale

command -v localedef >/dev/null 2>&1 || { echo "skipped: no localedef"; exit 77; }
mkdir -p "$work/loc"
if ! localedef -i ru_RU -f KOI8-R "$work/loc/ru_RU.KOI8-R" >/dev/null 2>&1; then
  echo "skipped: the ru_RU KOI8-R locale cannot be compiled here"
  exit 77
fi

koi8() { printf '%s' "$1" | iconv -f UTF-8 -t KOI8-R; }
# Whether the raw output holds a text as KOI8-R bytes, once the attribute
# changes that curses puts between cells are taken out.
stripped() { LC_ALL=C perl -0777 -pe 's/\e\[[0-9;?]*[A-Za-z]//g; s/[\x0e\x0f]//g' "$work/raw"; }
shows() { stripped | LC_ALL=C grep -aqF "$(koi8 "$1")"; }
wait_shows() {
  for _ in $(seq 100); do
    shows "$1" && return 0
    sleep 0.1
  done
  fail "$2 (no '$1' in KOI8-R in the output)"
}

t -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "sleep 0.5; cd '$work/books' && env -u LC_ALL -u LC_CTYPE LOCPATH='$work/loc' LANG=ru_RU.KOI8-R TERM=tmux-256color '$work/bin/kalipson' GUIDE.TXT; echo \$? > '$work/exit'; sleep 60" ||
  fail "tmux cannot start"
t pipe-pane -o -t "$session" "cat >> '$work/raw'"
wait_shows "Глава 1" "the book's text"
wait_shows "Книги" "the menu bar"
if stripped | LC_ALL=C grep -aqF "Глава 1"; then fail "the screen went out in UTF-8"; fi

key F7
wait_shows "Поиск" "F7 opens the search dialog"
t send-keys -t "$session" -H $(koi8 "ЖЮЁЩ" | od -An -tx1)
wait_shows "ЖЮЁЩ" "the letters typed in KOI8-R show in the input line"
key Escape
key M-x
wait_file "$work/exit" "the reader ends"
[ "$(cat "$work/exit")" = 0 ] || fail "exit status $(cat "$work/exit")"
echo "ok"
