#!/usr/bin/env bash
# The memory model against its reference implementation (ts-fsrs 5.4.2 from npm): 1,000 random
# whole-day sequences, stability and difficulty within a relative 1e-5.
# Usage: fsrs_reference_test.sh <fsrs_replay executable> <cache folder>
# Exits 77 (skipped) when node or npm is not installed.
set -euo pipefail
replay=$(readlink -f "$1")
cache=$2
here=$(dirname "$(readlink -f "$0")")
command -v node >/dev/null && command -v npm >/dev/null || { echo "node/npm missing: skipped"; exit 77; }
bash "$here/../support/npm_package.sh" "$cache" ts-fsrs 5.4.2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/fsrs_reference.mjs" "$cache/node_modules" 1000 >"$work/reference"
cut -f1 "$work/reference" | "$replay" >"$work/ours"
cut -f2 "$work/reference" | paste -d' ' - "$work/ours" | awk '
    function rel(a, b) { d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); return m > 0 ? d / m : d }
    { n++; rs = rel($1, $3); rd = rel($2, $4); if (rs > worst) worst = rs; if (rd > worst) worst = rd
      if (rs > 1e-5 || rd > 1e-5) { bad++; if (bad <= 5) print "line " NR ": reference " $1 " " $2 ", ours " $3 " " $4 } }
    END { printf "%d sequences, largest relative difference %.3g\n", n, worst; exit (n == 1000 && bad == 0) ? 0 : 1 }'
