#!/usr/bin/env bash
# A book full of escape sequences, control bytes and bytes 128 to 255, and
# file names with control characters, are drawn as the screen's glyphs and
# never reach the terminal raw: the pane's modes and title stay as they
# were, the layout stays whole, and after the exit the shell's screen is
# back unchanged.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" hostile

book="$work/books/HOSTILE.TXT"
{
  # Clear screen, set the title, leave the alternate screen, hide the
  # cursor, reset the terminal, line-drawing set, colours, mouse on, a
  # clipboard write, a bell.
  printf 'ESC \033[2J\033]0;PWNED\007\033[?1049l\033[?25l\033c\033(0lqk\033[31mRED\033[?1000h\033]52;c;cHduZWQ=\007\007\r\n'
  # Every control byte but CR (a lone LF is a character too), and DEL.
  for b in 1 2 3 4 5 6 7 8 9 10 11 12 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127; do
    printf "\\$(printf '%03o' "$b")"
  done
  printf '\r\n'
  # Bytes 128 to 255.
  for b in $(seq 128 255); do printf "\\$(printf '%03o' "$b")"; done
  printf '\r\nlast line\r\n'
} >"$book"
# Names with control characters beside it.
printf 'x\r\n' >"$work/books/$(printf 'EVIL\033]0;NAMED\007.txt')"
printf 'x\r\n' >"$work/books/$(printf 'BELL\007\033[2J.txt')"

# A pane that runs nothing gives the title the reader must leave alone.
t kill-server >/dev/null 2>&1
start HOSTILE.TXT
t new-window -d -t "$session" "sleep 60"
title="$(t display-message -p -t "$session:1" '#{pane_title}')"
wait_for "ESC ←\[2J←\]0;PWNED•←\[?1049l" "the escape sequences show as glyphs"
wait_for "☺☻♥♦♣♠•◘○◙♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂" "control bytes show as glyphs"
wait_for "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚" "bytes 128 and up show by the code page"
wait_for "last line" "the line after them"
sleep 0.5

check_pane() {
  local what="$1"
  read -r -a m <<<"$(modes)"
  # alternate screen on, mouse reporting as the reader set it, not in a mode
  [ "${m[0]} ${m[9]}" = "1 0" ] || fail "$what: pane modes $(modes)"
  [ "$(t display-message -p -t "$session:0" '#{pane_title}')" = "$title" ] || fail "$what: the title changed"
  screen | sed -n 1p | grep -q "^  Книги  Правка  Настройки  Окна" || fail "$what: the menu bar moved"
  screen | sed -n 25p | grep -q "^ F1 Справка" || fail "$what: the status line moved"
  local n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [ "$n" -ge 2 ] && [ "$n" -le 24 ] || continue
    [ "$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m)" -eq 80 ] || fail "$what: row $n is not 80 columns wide"
  done < <(screen)
}
check_pane "the hostile book"
running_modes="$(modes)"

# The list of books shows the hostile names.
key F3
wait_for "Выбор файла" "F3 opens the book list"
wait_for "EVIL~1E5.TXT \] EVIL←\]0;NAMED•.txt" "a name with control characters is listed as glyphs"
wait_for "BELL~8M7.TXT \] BELL•←\[2J.txt" "another one"
check_pane "the list of hostile names"
[ "$(modes)" = "$running_modes" ] || fail "the list changed the pane's modes: $(modes)"
key Escape

key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X: status $status"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings changed"
read -r -a m <<<"$(modes)"
[ "${m[0]} ${m[1]} ${m[5]} ${m[6]} ${m[9]}" = "0 1 0 0 0" ] || fail "pane modes after exit: $(modes)"
[ "$(t display-message -p -t "$session:0" '#{pane_title}')" = "$title" ] || fail "the title changed after exit"
# The shell's screen as it was: only what the shell printed after the exit.
wait_for "^EXITED 0\$" "the shell reports the exit"
[ "$(screen | grep -v '^$')" = "EXITED 0" ] || fail "the screen after the exit is not the shell's"
echo "ok"
