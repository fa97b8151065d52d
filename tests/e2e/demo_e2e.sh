#!/usr/bin/env bash
# The framework demo in tmux: the window with its text, paging, the mouse
# on the scroll bar and the wheel, the menu bar opened with F10 and an item
# chosen by hot letters, Alt+digit, the close icon, Alt-X, and a terminal
# that is given back as it was.
# $1 is the reader; the demo lies beside it (KP_BINARY_DIR when set).
set -u

demo="${KP_BINARY_DIR:-$(dirname "${1:-.}")}/kalipson_demo"
if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: no tmux"
  exit 77
fi
if [ ! -x "$demo" ]; then
  echo "skipped: no demo program at $demo"
  exit 77
fi

source "$(dirname "$0")/tmux_lib.sh"
socket="kp-demo-$$"
session="demo"
trap e2e_cleanup EXIT

t -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$demo' 500; echo \"EXITED \$?\"; sleep 60" ||
  { echo "skipped: tmux cannot start a session"; exit 77; }
socket_path="$(t display-message -p '#{socket_path}')"

wait_for "Демонстрация 1" "the first window has its title"
screen | sed -n 2p | grep -q "╔═\[■\]" || fail "the active window has a double frame with the close icon"
screen | sed -n 3p | grep -q "^║Строка 1:" || fail "the text starts at its first line"
screen | sed -n 25p | grep -q "Alt-X Выход" || fail "the status line shows its keys"
screen | sed -n 3p | grep -q "▲$" || fail "the scroll bar stands on the right frame column"

# A page is the window's height less one line: 21 rows, 20 lines a step.
t send-keys -t "$session" PageDown
wait_for "^║Строка 21:" "PgDn moves a page"
t send-keys -t "$session" Down
wait_for "^║Строка 22:" "Down moves a line"
t send-keys -t "$session" Home
wait_for "^║Строка 1:" "Home goes to the top"

# The mouse, as the terminal reports it (SGR, 1-based): the down arrow of
# the bar at the bottom of column 80, then a wheel notch of three lines.
mouse() { t send-keys -t "$session" -l "$(printf '\033[<%sM' "$1")"; t send-keys -t "$session" -l "$(printf '\033[<%sm' "$1")"; }
mouse "0;80;23"
wait_for "^║Строка 2:" "a click on the down arrow moves a line"
t send-keys -t "$session" -l "$(printf '\033[<65;40;10M')"
wait_for "^║Строка 5:" "a wheel notch moves three lines"
t send-keys -t "$session" Home
wait_for "^║Строка 1:" "Home goes to the top again"

# F10 opens the menu bar; the hot letters open "Файл" and choose "Новое окно".
t send-keys -t "$session" F10
sleep 0.3
t send-keys -t "$session" -l "ф"
wait_for "Новое окно   F4" "the hot letter opens the box"
t send-keys -t "$session" -l "н"
wait_for "Демонстрация 2" "choosing the item opens a second window"
screen | sed -n 2p | grep -q "^┌" || fail "the first window turns passive"

# Alt+1 brings the first window back to the front.
t send-keys -t "$session" M-1
wait_for "^╔═\[■\].*Демонстрация 1" "Alt-1 selects window 1"

# A click on the close icon of the front window closes it.
mouse "0;4;2"
wait_for "╔═\[■\].*Демонстрация 2" "the close icon closes window 1 and window 2 is active again"
screen | grep -q "Демонстрация 1" && fail "window 1 is still there"

t send-keys -t "$session" M-x
wait_for "EXITED 0" "Alt-X ends the program with status 0"

# The terminal is given back: main screen, no mouse reporting, cursor shown.
state="$(t display-message -p -t "$session" '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}')"
[ "$state" = "0 0 0 1" ] || fail "terminal not restored (alternate, mouse, sgr, cursor: $state)"
echo "ok"
