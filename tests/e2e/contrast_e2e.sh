#!/usr/bin/env bash
# Dialogs read on terminals that cannot take the PC palette: with TERM=xterm
# (8 colours) and TERM=tmux-256color (256), the title, the frame and the
# focused label of the options dialog, white on light grey on the PC
# (2.3:1), keep at least 90 % of that contrast (WCAG) under xterm's default
# colours and under the Tango colours.
# $1 is the reader.
set -u
export LC_ALL=C.UTF-8  # lengths of the screen rows in characters
source "$(dirname "$0")/tmux_lib.sh"
e2e_setup "$1" contrast

# cell_contrast ROW COL...: the lowest contrast ratio of those cells (row
# and columns from 1) over the two themes, from the SGR sequences of
# `capture-pane -e`; bold with one of the first 8 colours shows the bright
# one, as xterm shows it.
cell_contrast() {
  local r="$1"
  shift
  t capture-pane -p -e -t "$session" | perl -CS -e '
    my ($row, @want) = @ARGV; @ARGV = ();
    my @xterm = qw(000000 cd0000 00cd00 cdcd00 0000ee cd00cd 00cdcd e5e5e5 7f7f7f ff0000 00ff00 ffff00 5c5cff ff00ff 00ffff ffffff);
    my @tango = qw(2e3436 cc0000 4e9a06 c4a000 3465a4 75507b 06989a d3d7cf 555753 ef2929 8ae234 fce94f 729fcf ad7fa8 34e2e2 eeeeec);
    sub fixed { my $c = shift; if ($c >= 232) { my $g = 8 + 10 * ($c - 232); return ($g, $g, $g) }
      my @s = (0, 95, 135, 175, 215, 255); $c -= 16; return ($s[int($c / 36)], $s[int($c / 6) % 6], $s[$c % 6]) }
    sub rgb { my ($theme, $c) = @_; return fixed($c) if $c >= 16; my $h = $theme->[$c]; return map { hex } ($h =~ /(..)(..)(..)/) }
    sub lum { my @v = map { my $s = $_ / 255; $s <= 0.03928 ? $s / 12.92 : (($s + 0.055) / 1.055) ** 2.4 } @_;
      return 0.2126 * $v[0] + 0.7152 * $v[1] + 0.0722 * $v[2] }
    sub ratio { my ($a, $b) = (lum(@{$_[0]}), lum(@{$_[1]})); ($a, $b) = ($b, $a) if $b > $a; return ($a + 0.05) / ($b + 0.05) }
    # The colours carry over from one row to the next: read from the top.
    my ($fg, $bg, $bold) = (-1, -1, 0); my @cells; my $n = 0;
    while (my $line = <STDIN>) { chomp $line; ++$n; @cells = ();
    for my $part (split /(\e\[[0-9;:]*m)/, $line) {
      if ($part =~ /^\e\[([0-9;:]*)m$/) {
        my @p = split /;/, $1; @p = (0) unless @p;
        while (@p) { my $c = shift @p;
          if ($c == 0) { ($fg, $bg, $bold) = (-1, -1, 0) } elsif ($c == 1) { $bold = 1 } elsif ($c == 22) { $bold = 0 }
          elsif ($c >= 30 && $c <= 37) { $fg = $c - 30 } elsif ($c >= 90 && $c <= 97) { $fg = $c - 82 }
          elsif ($c >= 40 && $c <= 47) { $bg = $c - 40 } elsif ($c >= 100 && $c <= 107) { $bg = $c - 92 }
          elsif ($c == 39) { $fg = -1 } elsif ($c == 49) { $bg = -1 }
          elsif ($c == 38 || $c == 48) { shift @p; my $n = shift @p; if ($c == 38) { $fg = $n } else { $bg = $n } } }
      } else { push @cells, [$fg >= 0 && $fg < 8 && $bold ? $fg + 8 : $fg, $bg] for split //, $part }
    }
    last if $n == $row; }
    my $low = 99;
    for my $col (@want) {
      my ($f, $b) = @{$cells[$col - 1]};
      if ($f < 0 || $b < 0) { print "default colours at column $col"; exit 0 }
      for my $theme (\@xterm, \@tango) { my $r = ratio([rgb($theme, $f)], [rgb($theme, $b)]); $low = $r if $r < $low }
    }
    printf "%.2f", $low;' "$r" "$@"
}

# White on the PC light grey, and the least a text drawn so may show.
needed="$(perl -e 'sub l { my $s = shift; (($s + 0.055) / 1.055) ** 2.4 } my $g = l(0xAA / 255); my $r = 1.05 / ($g + 0.05); my $n = 0.9 * $r; printf "%.2f", $n < 3 ? $n : 3')"

for e2e_term in xterm tmux-256color; do
  start
  key F9
  wait_for "═ Настройки ═" "F9 opens the options dialog ($e2e_term)"
  row="$(screen | grep -n "═ Настройки ═" | cut -d: -f1)"
  line="$(screen | sed -n "${row}p")"
  # Columns of the title's letters and of a frame cell beside it.
  prefix="${line%%Настройки*}"
  title_col=$((${#prefix} + 1))
  frame_col=$((title_col - 2))
  corner="${line%%╔*}"
  side_col=$((${#corner} + 1))
  label_row=$((row + 2))
  screen | sed -n "${label_row}p" | grep -q "Файлы книг:" || fail "the first label stands two rows under the title"
  label_line="$(screen | sed -n "${label_row}p")"
  label_prefix="${label_line%%Файлы*}"
  label_col=$((${#label_prefix} + 1))
  for what in "title:$row:$title_col $((title_col + 4)) $((title_col + 8))" \
    "frame:$row:$frame_col" "frame side:$((row + 1)):$side_col" \
    "focused label:$label_row:$label_col $((label_col + 2)) $((label_col + 10))"; do
    name="${what%%:*}"
    rest="${what#*:}"
    r="${rest%%:*}"
    cols="${rest#*:}"
    # shellcheck disable=SC2086
    got="$(cell_contrast "$r" $cols)"
    perl -e 'exit(($ARGV[0] =~ /^[0-9.]+$/ && $ARGV[0] >= $ARGV[1]) ? 0 : 1)' "$got" "$needed" ||
      fail "$e2e_term: the dialog's $name shows $got:1, less than $needed:1"
  done
  key Escape
  key M-x
  wait_exit
  [ "$status" = 0 ] || fail "$e2e_term: exit status $status"
done
echo "ok"
