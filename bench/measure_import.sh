#!/usr/bin/env bash
# Words in and out as users run them: the installed-style command sorabi-deck (a Release build
# of this checkout) importing a 10,000-note Anki package with 500,000 reviews (built by
# tests/support/make_anki_package.py after Anki's schema, zstd-compressed schema 18) into a deck
# and a fresh review history, importing a 10,000-line CSV, and exporting a 10,000-word deck as
# Anki text, CSV and .kvtml. Each is timed end to end (process start to exit, files written)
# as the median of several runs, against the goals 3 s, 0.3 s and 0.2 s.
# Usage: bench/measure_import.sh [build-folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORABI_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target sorabi-deck -j"$(nproc)" >/dev/null
tool=$(readlink -f "$build/sorabi-deck")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$OLDPWD/tests/support/make_anki_package.py" big.apkg --format anki21b --notes 10000 \
    --reviews 500000
python3 - <<'PY'
import csv
with open("big.csv", "w", encoding="utf-8-sig", newline="") as f:
    w = csv.writer(f, delimiter=";")
    w.writerow(["Кандзи", "Кана", "Перевод"])
    for i in range(10000):
        w.writerow([chr(0x4E00 + i % 20000) + chr(0x4E00 + (i * 7) % 20000), "かな%d" % i, "слово %d" % i])
with open("empty.sb", "wb") as f:
    f.write("*0\r\nあ=あ=a=0=0\r\n".encode("utf-16-le").join([b"\xff\xfe", b""]))
PY
cp empty.sb big.sb
"$tool" import big.csv big.sb >/dev/null

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
measure() { # goal-seconds label command...
    local goal=$1 label=$2
    shift 2
    local times=()
    for _ in $(seq "$runs"); do
        rm -f history.db history.db-wal history.db-shm
        cp empty.sb deck.sb
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc)")
    done
    local m
    m=$(printf '%s\n' "${times[@]}" | median)
    printf '%-48s %7.3f s  (goal %s s: %s)\n' "$label" "$m" "$goal" \
        "$(echo "$m <= $goal" | bc | sed 's/1/met/; s/0/MISSED/')"
}
measure 3 "import .apkg: 10,000 notes, 500,000 reviews" "$tool" import big.apkg deck.sb --history history.db
measure 0.3 "import CSV: 10,000 lines" "$tool" import big.csv deck.sb --history history.db
for format in anki csv kvtml; do
    measure 0.2 "export 10,000 words ($format)" "$tool" export big.sb "out.$format" --format "$format"
done
