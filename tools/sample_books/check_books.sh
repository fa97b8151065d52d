#!/usr/bin/env bash
# The committed sample books are what make_books.py makes of the source.
# Usage: check_books.sh SOURCE_DIR WORK_DIR; exit 77 (skipped) without python3.
set -euo pipefail
src="$1"
work="$2"
command -v python3 >/dev/null || { echo "python3 missing: not checked"; exit 77; }
mkdir -p "$work"
python3 "$src/tools/sample_books/make_books.py" "$src/tools/sample_books/reka.txt" "$work"
for book in REKA.FB2 REKA.EPUB; do
  cmp "$work/$book" "$src/books/$book" ||
    { echo "books/$book differs from what tools/sample_books/make_books.py makes: run it and commit"; exit 1; }
done
