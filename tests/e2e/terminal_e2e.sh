#!/usr/bin/env bash
# The reader as a good citizen of a Unix terminal: a terminal that cannot
# place the cursor (TERM=dumb) is refused with a message naming it, and a
# TERM value with control characters reaches the error stream escaped;
# so does a directory name in the message about a state file that could
# not be written; NO_COLOR gives the monochrome screen; a book named by its path from an
# empty directory opens with no warning over it; Ctrl-Z and SIGTSTP give
# the shell the terminal as it was before the reader (tty settings, mouse
# reporting, cursor, normal screen, the terminal's own colours) and `fg`
# brings the reader back as it was. $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" terminal

# Starts a fresh pane running a shell command; a server that is still going
# away is waited for.
pane() {
  t kill-server >/dev/null 2>&1
  local tries=0
  until t -f /dev/null new-session -d -s "$session" -x 80 -y 25 "$1" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || { echo "skipped: tmux cannot start a session"; exit 77; }
    sleep 0.2
  done
}

# Runs the reader once in a fresh pane with the environment given; its
# standard error goes to $work/stderr, its status to $work/exit.
run_plain() {
  rm -f "$work/exit" "$work/stderr"
  printf '%s\n' "$@" >"$work/env"
  pane "cd '$work/books' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 \$(cat '$work/env') '$work/bin/kalipson' 2>'$work/stderr'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
  wait_exit
}

# --- TERM=dumb: refused, exit status 1, the message names the value.
run_plain TERM=dumb
[ "$status" = 1 ] || fail "TERM=dumb: exit status $status"
grep -q "TERM=dumb" "$work/stderr" || fail "TERM=dumb: the message does not name TERM: $(cat "$work/stderr")"
grep -q "cursor" "$work/stderr" || fail "TERM=dumb: the message does not say why: $(cat "$work/stderr")"

# --- an unknown TERM holding an escape sequence: shown escaped, never raw.
printf 'TERM=x\033]2;pwned\007\n' >"$work/env.raw"
rm -f "$work/exit" "$work/stderr"
pane "cd '$work/books' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 \"\$(cat '$work/env.raw')\" '$work/bin/kalipson' 2>'$work/stderr'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
wait_exit
[ "$status" = 1 ] || fail "unknown TERM: exit status $status"
grep -qF 'TERM=x\e]2;pwned\x07' "$work/stderr" || fail "unknown TERM: not escaped: $(od -c "$work/stderr" | head)"
if LC_ALL=C grep -q $'\033' "$work/stderr"; then fail "unknown TERM: a raw Esc reached the error stream"; fi
[ "$(t display-message -p -t "$session" '#{pane_title}')" != pwned ] || fail "the pane was retitled"

# Russian messages in a Russian locale, whatever is installed of it.
rm -f "$work/exit" "$work/stderr"
pane "cd '$work/books' && env LC_ALL= LANG=ru_RU.UTF-8 TERM=dumb '$work/bin/kalipson' 2>'$work/stderr'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
wait_exit
grep -q "терминал TERM=dumb" "$work/stderr" || fail "Russian locale: $(cat "$work/stderr")"

# --- a state file that cannot be written, in a directory whose name holds
# an escape sequence and a letter CP866 lacks: the run's state waits in a
# pending file, the exit status says it, and the message shows the real
# name (not the short one the reader holds for it), escaped.
odd="$work/$(printf 'jos\303\251 d\033]2;pwned\007x')"
mkdir -p "$odd/KALIPSON.DAT"  # a directory where the file should go: the save fails
cp "$work/bin/kalipson" "$odd/"
rm -f "$work/exit" "$work/stderr"
pane "cd '$work/books' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$odd/kalipson' 2>'$work/stderr'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
wait_for "Книги  Правка  Настройки  Окна" "the reader in the odd directory starts"
key M-x
wait_exit
[ "$(cat "$work/exit")" = 3 ] || fail "a state not saved ends with status $(cat "$work/exit"), not 3"
grep -qF 'the state file was not replaced' "$work/stderr" || fail "no message about the state file: $(cat "$work/stderr")"
grep -qF 'josé d\e]2;pwned\x07x/KALIPSON.DAT.' "$work/stderr" || fail "the real name, escaped: $(od -c "$work/stderr" | head)"
ls "$odd"/KALIPSON.DAT.*.pending >/dev/null 2>&1 || fail "the run's state was not kept in a pending file"
if LC_ALL=C grep -q $'\033' "$work/stderr"; then fail "a raw Esc reached the error stream"; fi
[ "$(t display-message -p -t "$session" '#{pane_title}')" != pwned ] || fail "the pane was retitled"

# --- NO_COLOR: the monochrome screen, no colour in any cell.
start_env() {
  local env="$1"
  shift
  rm -f "$work/pid" "$work/exit"
  pane "cd '$work/books' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color $env sh -c 'echo \$\$ > \"$work/pid\"; exec \"$work/bin/kalipson\" $*'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
  wait_for "Книги  Правка  Настройки  Окна" "the menu bar shows"
}
start_env NO_COLOR=1 GUIDE.TXT
wait_for "\[ *0/ *116\]" "the guide opens"
colours="$(t capture-pane -p -e -t "$session" | perl -ne '
  while (/\e\[([0-9;:]*)m/g) { for (split /[;:]/, $1) { $n++ if ($_ >= 30 && $_ <= 48 && $_ != 39) || ($_ >= 90 && $_ <= 107) } }
  END { print $n + 0 }')"
[ "$colours" = 0 ] || fail "NO_COLOR: $colours colour codes on the screen"
t capture-pane -p -e -t "$session" | grep -q $'\033\\[[0-9;]*7[;m]' || fail "NO_COLOR: no inverse cells, the monochrome palette is not in use"
key M-x
wait_exit

# --- a book named by its path from an empty directory.
mkdir -p "$work/empty"
rm -f "$work/exit"
pane "cd '$work/empty' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$work/bin/kalipson' '$work/books/GUIDE.TXT'; echo \$? > '$work/exit.tmp'; mv '$work/exit.tmp' '$work/exit'; sleep 60"
wait_for "\[ *0/ *116\]" "the book named by its path opens"
sleep 0.5
if screen | grep -q "нет файлов"; then fail "the empty-directory warning covers the book"; fi
if screen | grep -q "Change Directory"; then fail "the change-directory dialog covers the book"; fi
key M-x
wait_exit

# --- Ctrl-Z, then SIGTSTP from outside, in a shell with job control.
pane "env -i HOME='$work' PATH='$PATH' LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color PS1='READY\$ ' bash --norc --noprofile -i"
wait_for "READY" "the shell starts"
text "cd '$work/books' && stty -g > '$work/stty.before' && sh -c 'echo \$\$ > \"$work/pid\"; exec \"$work/bin/kalipson\" GUIDE.TXT'"
key Enter
wait_for "\[ *0/ *116\]" "the guide opens from the shell"
wait_file "$work/pid" "the reader records its pid"
running="$(modes)"

for how in C-z TSTP; do
  key PageDown
  wait_for "\[ *20/ *116\]" "$how: a page down"
  if [ "$how" = C-z ]; then key C-z; else kill -TSTP "$(cat "$work/pid")"; fi
  wait_for "Stopped" "$how: the shell reports the reader stopped"
  read -r -a m <<<"$(modes)"
  # alternate screen off, cursor shown, no mouse reporting
  [ "${m[0]} ${m[1]} ${m[5]} ${m[6]}" = "0 1 0 0" ] || fail "$how: pane modes while stopped: $(modes) (running: $running)"
  rm -f "$work/stty.during"
  text "stty -g > '$work/stty.during'"
  key Enter
  wait_file "$work/stty.during" "$how: stty runs in the shell"
  cmp -s "$work/stty.before" "$work/stty.during" || fail "$how: the tty settings differ from those before the reader"
  text "fg"
  key Enter
  wait_for "\[ *20/ *116\]" "$how: fg brings the book back at its line"
  wait_for "Книги  Правка  Настройки  Окна" "$how: the whole screen is drawn again"
  read -r -a m <<<"$(modes)"
  [ "${m[0]} ${m[5]} ${m[6]}" = "1 1 1" ] || fail "$how: pane modes after fg: $(modes)"
  key PageUp
  wait_for "\[ *0/ *116\]" "$how: the keyboard works after fg"
done
key M-x
wait_for "READY" "Alt-X gives the prompt back"

# --- a terminal that can change its colours (xterm's description): the
# PC's sixteen are set at start, the terminal's own come back on Ctrl-Z,
# are set again by fg and come back at the exit. Read from the pane's raw
# output: OSC 4 sets a colour, OSC 104 restores them all.
pane "env -i HOME='$work' PATH='$PATH' LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color PS1='READY\$ ' bash --norc --noprofile -i"
wait_for "READY" "the shell starts again"
rm -f "$work/raw"
t pipe-pane -o -t "$session" "cat >> '$work/raw'"
count() { LC_ALL=C grep -aoF "$1" "$work/raw" 2>/dev/null | wc -l; }
sets() { count $'\033]4;'; }
restores() { count $'\033]104'; }
wait_count() {
  for _ in $(seq 100); do
    [ "$($1)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "$3 ($1: $($1), wanted $2)"
}
text "cd '$work/books' && TERM=xterm-256color '$work/bin/kalipson' GUIDE.TXT"
key Enter
wait_for "\[ *0/ *116\]" "the guide opens on xterm's description"
wait_count sets 16 "the sixteen PC colours are set"
LC_ALL=C grep -aqF $'\033]4;7;rgb:AA/AA/AA' "$work/raw" || fail "colour 7 is not the PC's light grey"
[ "$(restores)" = 0 ] || fail "the colours were given back while running"
key C-z
wait_for "Stopped" "Ctrl-Z stops the reader"
wait_count restores 1 "Ctrl-Z gives the terminal its own colours back"
text "fg"
key Enter
wait_for "\[ *0/ *116\]" "fg brings the book back"
wait_count sets 32 "fg sets the PC colours again"
key M-x
wait_for "READY" "Alt-X gives the prompt back"
wait_count restores 2 "the exit gives the terminal its own colours back"
echo "ok"
