#!/usr/bin/env bash
# The reader in tmux on a copy of the sample library: the first start, a
# book chosen with F3 and read with the arrows, PgDn, End and Home while the
# line indicator follows; closing it; F4 lists it with its mark; two books
# open at Alt-X come back at the next start in the same order at the same
# lines; Ctrl-C ends the program as Alt-X does; --help and --version.
# $1 is the reader. It is copied into a directory of its own, because the
# state file lives beside the program.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" reader

# --- first start: the empty desktop.
start
row 25 | grep -q "F1 Справка  Alt-X Выход  Ctrl-F4 Закрыть  F3 Выбор книги" || fail "the status line of the empty desktop"

# --- F3, choose the guide, read it.
key F3
wait_for "Выбор файла" "F3 opens the book list"
wait_for "\[ GUIDE.TXT    \] Путеводитель читателя" "the list shows names and descriptions"
key Enter
wait_for "Путеводитель читателя: как пользоваться программой ═*1═╗" "the book opens in window 1"
row 3 | grep -q "^║ПУТЕВОДИТЕЛЬ ЧИТАТЕЛЯ" || fail "the book starts at its first line"
wait_for "\[ *0/ *116\]═╝" "the line indicator shows line 0 of 116"
row 25 | grep -q "F7 Поиск  Shift-F7 Искать дальше" || fail "the status line of a book window"
key Down
wait_for "\[ *1/ *116\]" "Down moves one line"
key PageDown
wait_for "\[ *21/ *116\]" "PgDn moves a page: the height less one"
key End
wait_for "\[ *95/ *116\]" "End shows the last page"
key Home
wait_for "\[ *0/ *116\]" "Home goes back to the start"
row 3 | grep -q "^║ПУТЕВОДИТЕЛЬ ЧИТАТЕЛЯ" || fail "Home shows the first line"

# --- close it; F4 lists it as a book of this directory.
key C-F4
wait_for "^░░░░░░░░░░░░░░░░░░░░" "Ctrl-F4 closes the window"
key F4
wait_for "Выбор ранее открывавшегося файла" "F4 lists the remembered books"
wait_for "√ \[ GUIDE.TXT    \]" "the remembered book carries its mark"
key Escape

# --- two books open at exit: the tale (bottom) and the guide at line 40 (top).
key F3
wait_for "Выбор файла" "F3 again"
# The guide, then the sample EPUB and FB2, then the tale.
key Down
key Down
key Down
key Enter
wait_for "Сказка о терпеливом читателе ═*1═╗" "the tale opens as window 1"
key F3
wait_for "Выбор файла" "F3 once more"
key Enter
wait_for "Путеводитель читателя: как пользоваться программой ═*2═╗" "the guide opens as window 2"
key PageDown
key PageDown
wait_for "\[ *40/ *116\]" "two pages down"
key M-x
wait_for "EXITED 0" "Alt-X ends the program with status 0"
[ -f "$work/bin/KALIPSON.DAT" ] || fail "the state file lies beside the program"
[ ! -e "$work/books/KALIPSON.DAT" ] || fail "no state file in the library"

# --- the next start reopens both, in the same order, at the same lines.
start
wait_for "Путеводитель читателя: как пользоваться программой ═*2═╗" "the guide is reopened on top as window 2"
wait_for "\[ *40/ *116\]" "at the line where reading stopped"
key F6
wait_for "Сказка о терпеливом читателе ═*1═╗" "the tale lies behind it as window 1"
wait_for "\[ *0/" "the tale at its start"

# --- Ctrl-C ends as Alt-X does: the books are remembered again.
key C-c
wait_for "EXITED 0" "Ctrl-C ends the program with status 0"
state="$(t display-message -p -t "$session" '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}')"
[ "$state" = "0 0 0 1" ] || fail "terminal not restored (alternate, mouse, sgr, cursor: $state)"
start
wait_for "Сказка о терпеливом читателе ═*2═╗" "after Ctrl-C the tale, on top then, comes back on top (opened last)"
key M-x
wait_for "EXITED 0" "Alt-X again"

# --- a book named with its path opens from its own directory.
mkdir -p "$work/far"
printf 'A far book\r\nsecond line\r\n' > "$work/far/far.txt"
start "../far/far.txt"
wait_for "A far book ■ second line" "a path opens that file, described by its first lines"
key M-x
wait_for "EXITED 0" "Alt-X after the named book"

# --- arguments that open nothing: the start goes on as without them, and
# after the exit one line each names the argument and why.
mkfifo "$work/books/pipe.txt"
start "NOPE.TXT" "pipe.txt" "GUIDE.TXT"
key M-x
wait_for "EXITED 0" "Alt-X after the arguments"
wait_for "^kalipson: book not opened, no such file: NOPE.TXT$" "the missing file is named after the exit"
wait_for "^kalipson: book not opened, not a regular file: pipe.txt$" "the FIFO is named after the exit"
screen | grep -q "GUIDE.TXT" && fail "a book that opened is named too"
rm -f "$work/books/pipe.txt"

# --- information without a terminal.
"$work/bin/kalipson" --help | grep -q "Использование: kalipson" || fail "--help prints the usage"
"$work/bin/kalipson" --version | grep -q "KALIPSON 3.0" || fail "--version prints the version"
echo "ok"
