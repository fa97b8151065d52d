# Helpers of the end-to-end tests, sourced by tests/e2e/*_e2e.sh. The reader
# runs in a private tmux server on a copy of itself (its state file lives
# beside the program) and of a library, both in a temporary directory; the
# user's state directory is $work/state, never the real one. The
# pane runs a shell that records the reader's pid, the terminal modes before
# and after it and its exit status, and then prints "EXITED <status>".

# e2e_setup reader name [books]: skips (77) without tmux; copies the reader
# into $work/bin and, unless the third argument is "empty", the sample
# library into $work/books.
e2e_setup() {
  reader="${1:?usage: $0 path/to/kalipson}"
  source_dir="${KP_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
  if ! command -v tmux >/dev/null 2>&1; then
    echo "skipped: no tmux"
    exit 77
  fi
  work="$(mktemp -d)"
  socket="kp-$2-$$"
  session="$2"
  trap 'e2e_cleanup; rm -rf "$work"' EXIT
  mkdir -p "$work/bin" "$work/books"
  # The state lives beside the program only in a directory nobody else may write.
  chmod 0700 "$work/bin"
  cp "$reader" "$work/bin/kalipson"
  if [ "${3:-}" != empty ]; then cp -r "$source_dir/books/." "$work/books/"; fi
}

t() { tmux -L "$socket" "$@"; }

# The server's socket file: tmux leaves it behind when its server ends, so
# the exit trap removes it. Known once a session runs (start records it).
socket_path=""
e2e_cleanup() {
  [ -n "$socket_path" ] || socket_path="$(t display-message -p '#{socket_path}' 2>/dev/null)"
  # A server that has ended by itself cannot say: where tmux puts it.
  [ -n "$socket_path" ] || socket_path="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  t kill-server >/dev/null 2>&1
  if [ -n "$socket_path" ]; then rm -f "$socket_path"; fi
  # The closed terminal makes the reader save its state on the way out; the
  # work directory goes only after that, or the save would race the removal.
  local pid=""
  [ -s "$work/pid" ] && pid="$(cat "$work/pid" 2>/dev/null)"
  if [ -n "$pid" ]; then
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
}

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  t capture-pane -p -t "$session" 2>/dev/null
  exit 1
}

screen() { t capture-pane -p -t "$session"; }
row() { screen | sed -n "$1p"; }

# Waits up to 10 seconds for a line of the screen to match a pattern.
wait_for() {
  local pattern="$1" what="$2"
  for _ in $(seq 100); do
    if screen | grep -q -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  fail "$what (no line matches '$pattern')"
}

# Waits up to 5 seconds for a file to exist.
wait_file() {
  for _ in $(seq 50); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  fail "$2 (no $1)"
}

key() {
  t send-keys -t "$session" "$@"
  sleep 0.2
}
# Types a text (UTF-8; the reader takes it in CP866).
text() { t send-keys -t "$session" -l "$1"; }

# The pane's modes that a program could leave changed.
modes() {
  t display-message -p -t "$session" \
    '#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{origin_flag} #{wrap_flag} #{pane_in_mode} #{pane_title}'
}

# Starts the reader in the library with the given arguments (already quoted
# for the shell) and waits for its menu bar. TERM is tmux-256color unless
# e2e_term names another; the terminal is 80 columns wide unless e2e_width
# says otherwise.
start() {
  t kill-server >/dev/null 2>&1
  rm -f "$work/pid" "$work/exit" "$work/stty.before" "$work/stty.after"
  local tries=0
  until t -f /dev/null new-session -d -s "$session" -x "${e2e_width:-80}" -y 25 \
    "cd '$work/books' && stty -g > '$work/stty.before'; env LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_STATE_HOME='$work/state' TERM=${e2e_term:-tmux-256color} sh -c 'echo \$\$ > \"$work/pid\"; exec \"$work/bin/kalipson\" $*'; echo \$? > '$work/exit.tmp'; stty -g > '$work/stty.after'; mv '$work/exit.tmp' '$work/exit'; echo \"EXITED \$(cat '$work/exit')\"; sleep 60" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || { echo "skipped: tmux cannot start a session"; exit 77; }
    sleep 0.2
  done
  socket_path="$(t display-message -p '#{socket_path}')"
  wait_for "Книги  Правка  Настройки  Окна" "the menu bar shows"
  wait_file "$work/pid" "the reader records its pid"
}

# Waits for the reader to end and sets `status` to its exit status.
wait_exit() {
  wait_file "$work/exit" "the reader ends"
  status="$(cat "$work/exit")"
}

# The state file beside the copy of the reader, as hex, for byte searches.
state_hex() { od -An -v -tx1 "$work/bin/KALIPSON.DAT" | tr -d ' \n'; }
# A text as hex (the state file keeps CP866; pass ASCII).
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# row_cells ROW: the cells of a screen row, one a line, as
# "CHARACTER<TAB>FOREGROUND BACKGROUND" read from the SGR sequences of
# `capture-pane -e`: 30..37, 90..97 (40..47, 100..107), "5:N" for a colour of
# 256, "2:R,G,B" for a direct one, "-" for the terminal's default.
row_cells() {
  t capture-pane -p -e -t "$session" | sed -n "$1p" | perl -CS -ne '
    chomp;
    my ($fg, $bg) = ("-", "-");
    for my $part (split /(\e\[[0-9;]*m)/) {
      if ($part =~ /^\e\[([0-9;]*)m$/) {
        my @p = split /;/, $1;
        @p = (0) unless @p;
        while (@p) {
          my $c = shift @p;
          if ($c == 0) { ($fg, $bg) = ("-", "-") }
          elsif ($c == 39) { $fg = "-" }
          elsif ($c == 49) { $bg = "-" }
          elsif (($c >= 30 && $c <= 37) || ($c >= 90 && $c <= 97)) { $fg = $c }
          elsif (($c >= 40 && $c <= 47) || ($c >= 100 && $c <= 107)) { $bg = $c }
          elsif ($c == 38 || $c == 48) {
            my $k = shift @p;
            my $v = $k == 5 ? "5:" . shift @p : "2:" . join(",", splice @p, 0, 3);
            if ($c == 38) { $fg = $v } else { $bg = $v }
          }
        }
      } else {
        print "$_\t$fg $bg\n" for split //, $part;
      }
    }'
}
