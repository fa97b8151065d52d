#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program, the help file, the
# sample library and both manual pages land where they belong; the pages
# render without a warning; the installed program starts from a book
# directory without a help file of its own, and F1 there shows the
# installed help. $1 is the reader; KP_BINARY_DIR the build to install.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" install empty

build="${KP_BINARY_DIR:?the build directory}"
prefix="$work"  # the prefix is the test's directory: bin/ then holds the installed program
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"

for f in bin/kalipson share/kalipson/KALIPSON.HLP share/man/man1/kalipson.1 share/man/ru/man1/kalipson.1; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/kalipson" ] || fail "the program is not executable"
cmp -s "$prefix/share/kalipson/KALIPSON.HLP" "$source_dir/books/KALIPSON.HLP" || fail "the installed help file differs"
diff -r "$prefix/share/kalipson/books" "$source_dir/books" >/dev/null || fail "the sample library differs"
"$prefix/bin/kalipson" --version | grep -q "KALIPSON" || fail "the installed program gives no version"

# The pages: every warning groff or mandoc knows of, and as man shows them.
if command -v mandoc >/dev/null 2>&1; then
  for page in man1/kalipson.1 ru/man1/kalipson.1; do
    out="$(mandoc -T lint -W warning "$prefix/share/man/$page" 2>&1)" || fail "mandoc: $page: $out"
  done
elif command -v groff >/dev/null 2>&1; then
  for page in man1/kalipson.1 ru/man1/kalipson.1; do
    out="$(groff -ww -z -k -Tutf8 -man "$prefix/share/man/$page" 2>&1)"
    [ -z "$out" ] || fail "groff: $page: $out"
  done
else
  echo "skipped: neither groff nor mandoc to check the manual pages (scripts/setup installs groff)"
  exit 77
fi
if command -v man >/dev/null 2>&1; then
  for page in man1/kalipson.1 ru/man1/kalipson.1; do
    out="$(LC_ALL=C.UTF-8 MANROFFOPT=-ww MANWIDTH=80 man -l "$prefix/share/man/$page" 2>&1 >"$work/page.txt")"
    [ -z "$out" ] || fail "man -l: $page: $out"
    grep -q "KALIPSON.EXT" "$work/page.txt" || fail "man -l: $page names no KALIPSON.EXT"
  done
fi

# Both pages name the same keys, so that one is not left behind when a key
# is added.
keys_of() { grep -oE '(Ctrl|Alt|Shift)\\-[A-Za-z0-9]+|\bF[0-9]+\b' "$1" | sort -u; }
en_keys="$(keys_of "$prefix/share/man/man1/kalipson.1")"
ru_keys="$(keys_of "$prefix/share/man/ru/man1/kalipson.1")"
[ -n "$en_keys" ] || fail "no keys found in the English page"
[ "$en_keys" = "$ru_keys" ] || fail "the pages name different keys: $(diff <(echo "$en_keys") <(echo "$ru_keys") | grep '^[<>]' | tr '\n' ' ')"

# The installed program, in a directory with a book and no help file.
cp "$prefix/share/kalipson/books/GUIDE.TXT" "$work/books/"
start GUIDE.TXT
wait_for "\[ *0/ *116\]" "the installed program opens the book"
key F1
wait_for "Help" "F1 shows the installed help file"
key Escape
key M-x
wait_exit
[ "$status" = 0 ] || fail "exit status $status"
# An installed program keeps its state with the user, not in bin/ on the PATH.
[ -f "$work/state/kalipson/KALIPSON.DAT" ] || fail "no state in the user's state directory"
[ ! -e "$prefix/bin/KALIPSON.DAT" ] || fail "the state landed beside the installed program"
XDG_STATE_HOME="$work/state" LC_ALL=C.UTF-8 "$prefix/bin/kalipson" --help | grep -qF "$work/state/kalipson" ||
  fail "--help does not name the state directory in use"
echo "ok"
