#!/usr/bin/env bash
# Options, colours and help in tmux: F9 refuses a number of remembered books
# below the range with the validator's message and keeps the dialog open;
# 20 and "Только одно окно" are accepted and come back after a restart. F8
# recolours the text of the menu bar, only after OK, at once and for the
# next run too. F1 shows the topic of the focused view's context (the
# desktop, the book list) in the help window; without the help file in the
# book directory F1 does nothing.
# $1 is the reader. It is copied into a directory of its own, because the
# state file lives beside the program.
set -u

source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" settings

# The colour of one cell of the screen (row and column from 1) as
# "foreground background", from the SGR sequences of `capture-pane -e`;
# "-" stands for the terminal's default.
cell_colour() {
  local cell
  cell="$(row_cells "$1" | sed -n "$2p")"
  printf '%s' "${cell#*$'\t'}"
  [ -n "$cell" ] || printf none
}

# Waits up to 5 seconds for a cell to take a colour.
wait_colour() {
  local seen=""
  for _ in $(seq 50); do
    seen="$(cell_colour "$1" "$2")"
    [ "$seen" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4 (row $1, column $2 is '$seen', not '$3')"
}

# Waits up to 5 seconds for no line of the screen to match a pattern.
wait_gone() {
  for _ in $(seq 50); do
    screen | grep -q -- "$1" || return 0
    sleep 0.1
  done
  fail "$2 (a line still matches '$1')"
}

# --- the options: a number below the range is refused, the dialog stays.
start
key F9
wait_for "═ Настройки ═" "F9 opens the options dialog"
wait_for "Число запоминаемых файлов:  50 " "the number of remembered books starts at 50"
wait_for "\[ \] Только одно окно" "the single-window box starts clear"
key M-p
text "9"
wait_for "Число запоминаемых файлов:  9 " "Alt with the key of з reaches the number, typing replaces it"
key Enter
wait_for "Значение должно быть в диапазоне" "OK with 9 shows the range message"
wait_for "от 10 до 10000" "the message names the range"
screen | grep -q "═ Настройки ═" || fail "the options dialog stays behind the message"
key Enter
wait_gone "Значение должно быть" "Enter closes the message"
wait_for "Число запоминаемых файлов:  9 " "the dialog is still open with the refused number"

# --- 20 and the single-window box are accepted.
key M-p
text "20"
wait_for "Число запоминаемых файлов:  20 " "the number is replaced by 20"
key Tab
key Down
key Down
key Space
wait_for "\[X\] Только одно окно" "Space ticks the third box reached with Tab and the arrows"
key Enter
wait_gone "═ Настройки ═" "OK with 20 closes the options dialog"
key M-x
wait_for "EXITED 0" "Alt-X ends the first run"

start
key F9
wait_for "═ Настройки ═" "F9 after the restart"
wait_for "Число запоминаемых файлов:  20 " "the number 20 is kept across runs"
wait_for "\[X\] Только одно окно" "the single-window box is kept ticked"
wait_for "\[X\] Использовать длинные имена" "the long-names box is left as it was"
wait_for "\[X\] Показывать имена файлов в списках" "the file-names box is left as it was"
key Escape
wait_gone "═ Настройки ═" "Esc closes the options dialog"

# --- the colours: the text of the menu bar becomes blue on the same grey.
# tmux-256color cannot take the PC palette: the PC colours show as the
# nearest fixed colours (16 black, 124 red, 19 blue, 248 light grey).
# Cell 4 of row 1 is the "н" of "Книги", cell 3 its red hot letter, cell
# 72 the clock, which draws in the same colour.
wait_colour 1 4 "5:16 5:248" "the menu bar's text starts black on grey"
wait_colour 1 3 "5:124 5:248" "its hot letters start red on grey"
key F8
wait_for "═ Colors ═" "F8 opens the colours dialog"
key Down
wait_for "  Недоступный пункт " "Down in the groups chooses the menu: its items show"
key M-n
key Right
# The sample in the dialog follows at once; the screen waits for OK.
wait_colour 16 60 "5:19 5:248" "the sample shows the next text colour, blue"
wait_colour 1 4 "5:16 5:248" "the menu bar keeps its colour while the dialog is open"
key Enter
wait_colour 1 4 "5:19 5:248" "OK recolours the menu bar's text at once"
[ "$(cell_colour 1 72)" = "5:19 5:248" ] || fail "the clock takes the menu text colour"
[ "$(cell_colour 1 3)" = "5:124 5:248" ] || fail "the hot letters keep their own colour"
key M-x
wait_for "EXITED 0" "Alt-X ends the second run"

start
wait_colour 1 4 "5:19 5:248" "the menu bar's new colour is kept across runs"
[ "$(cell_colour 1 3)" = "5:124 5:248" ] || fail "the hot letters are still red after the restart"

# --- help: the topic of the context in focus.
key F1
wait_for "═ Help ═" "F1 on the empty desktop opens the help window"
wait_for "║ KALIPSON - читалка книг " "it shows the start topic with its title"
wait_for "║   F3     выбрать книгу из директория " "and the start topic's text"
key Escape
wait_gone "═ Help ═" "Esc closes the help window"
key F3
wait_for "Выбор файла" "F3 opens the book list"
key F1
wait_for "═ Help ═" "F1 over the book list opens the help window"
wait_for "║ Выбор книги " "it shows the topic of the book list"
wait_for "Диалог \"Выбор файла\" (F3) перечисляет книги" "with that topic's text"
key Escape
wait_for "Выбор файла" "Esc leaves the book list behind the help"
screen | grep -q "═ Help ═" && fail "Esc closes the help window over the book list"
key Escape
wait_gone "Выбор файла" "the second Esc closes the book list"

# --- without the help file F1 does nothing. F9 after it is the probe: a
# help window would hold it back, so the options opening means F1 is done.
rm "$work/books/KALIPSON.HLP"
before="$(screen | sed -n 2,24p)"
key F1
[ "$(screen | sed -n 2,24p)" = "$before" ] || fail "F1 without the help file leaves the screen as it was"
key F9
wait_for "═ Настройки ═" "the next key is taken as usual"
screen | grep -q "═ Help ═" && fail "no help window without the help file"
key Escape
key M-x
wait_for "EXITED 0" "Alt-X ends the last run"
echo "ok"
