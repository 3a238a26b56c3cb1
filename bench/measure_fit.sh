#!/usr/bin/env bash
# The fit of the memory model as users run it, against the reference optimizer in the same run:
# a simulated learner of 10,000 words (about 100,000 reviews on a later day than the one before,
# from tests/support/fsrsfit_probe) put into a review history, then `sorabi-deck model --history`
# (the installed one by default: open the history, read every review, both fits, the plan) timed
# end to end, and the reference's computeParameters (@open-spaced-repetition/binding 0.5.0 from
# npm, fitting alone, the reviews already in memory) on the same reviews. Medians of the runs;
# the goal is 1 s for the fit.
# Usage: bench/measure_fit.sh [sorabi-deck] [fsrsfit_probe] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(readlink -f "${1:-/usr/bin/sorabi-deck}")
probe=$(readlink -f "${2:-build/tests/fsrsfit_probe}")
runs=${3:-3}
here=$(pwd)
cache=${SORABI_NPM_CACHE:-$here/build/bench-npm}
bash tests/support/npm_package.sh "$cache" @open-spaced-repetition/binding 0.5.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$probe" simulate 10000 31 >"$work/words"
# Each word's reviews into the history's documented table, a day apart as the words say (noon,
# a minute apart within a day); the program makes the rest of the file on opening.
python3 - "$work/words" "$work/history.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[2])
db.execute("CREATE TABLE reviews(id TEXT PRIMARY KEY, at INTEGER NOT NULL, kanji TEXT NOT NULL,"
           " kana TEXT NOT NULL, remembered INTEGER NOT NULL, shown INTEGER, answer_ms INTEGER,"
           " source TEXT NOT NULL DEFAULT '')")
start = 1767614400000  # 2026-01-05 12:00 UTC
rows = []
for k, line in enumerate(open(sys.argv[1])):
    numbers = [int(x) for x in line.split()]
    for i in range(0, len(numbers) - 1, 2):
        day, grade = numbers[i], numbers[i + 1]
        rows.append(("%d-%d" % (k, i), start + day * 86400000 + i * 60000, "字%d" % k, "じ%d" % k,
                     1 if grade > 1 else 0))
db.executemany("INSERT INTO reviews(id, at, kanji, kana, remembered) VALUES(?, ?, ?, ?, ?)", rows)
db.commit()
PY
# The first opening makes the derived tables (as the program does once, on a worker).
"$tool" model --history "$work/history.db" >"$work/model.txt"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ours=$(for _ in $(seq "$runs"); do
    s=$(date +%s%N)
    "$tool" model --history "$work/history.db" >/dev/null
    echo $((($(date +%s%N) - s) / 1000000))
done | median)
reference=$(for _ in $(seq "$runs"); do
    node bench/fit_reference.mjs "$cache/node_modules" "$work/words" | awk '{ print $2 }'
done | median)
targets=$(node bench/fit_reference.mjs "$cache/node_modules" "$work/words" | awk '{ print $1 }')
sed -n 2,5p "$work/model.txt"
echo "reviews to predict: $targets"
echo "sorabi-deck model (open, read, both fits, plan): $ours ms (goal for the fit: 1000 ms)"
echo "reference computeParameters (fit alone): $reference ms"
awk -v a="$ours" -v b="$reference" 'BEGIN { printf "ratio ours / reference: %.2f\n", a / b }'
