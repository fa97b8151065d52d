#!/usr/bin/env bash
# The program and its library in directories whose names code page 866 has
# no letters for (…/josé/bin/ and …/josé/книги ß/): the library is listed
# with its descriptions, the state is saved beside the program at Alt-X, and
# the next start finds it again and reopens the book at its line.
# $1 is the reader.
set -u
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" accented

base="$work/josé"
mkdir -p "$base"
mv "$work/bin" "$base/bin"
mv "$work/books" "$base/книги ß"
# The helpers reach both through links; the reader sees the real paths.
ln -s "josé/bin" "$work/bin"
ln -s "josé/книги ß" "$work/books"

start
key F3
wait_for "Путеводитель читателя" "the description file of the library is read"
key Escape
start GUIDE.TXT
wait_for "\[ *0/ *116\]" "the guide opens"
key PageDown
key PageDown
wait_for "\[ *40/ *116\]" "two pages down"
key M-x
wait_exit
[ "$status" = 0 ] || fail "Alt-X: status $status"
[ -s "$base/bin/KALIPSON.DAT" ] || fail "no state file beside the program in $base/bin"
ls "$base/bin" | grep -v -x -e kalipson -e KALIPSON.DAT -e KALIPSON.EXT -e KALIPSON.LCK -e KALIPSON.BAK &&
  fail "files left beside the program"

start
wait_for "\[ *40/ *116\]" "the book is reopened at its line"
key M-x
wait_exit
[ "$status" = 0 ] || fail "second Alt-X: status $status"
echo "ok"
