#!/usr/bin/env bash
# Start-up time and memory of the program's window against a bare Qt window of the same size,
# under one virtual X server and window manager, in the same run. The program is laid out as the
# build folder and the package lay it out: the stroke table and the dictionary beside it.
#  - start-up, hints off: from spawning the process to its window being viewable with its title;
#    sorabi on a generated 10,000-word deck, so the first card is on screen. Runs interleaved,
#    medians compared; the CPU time used up to then is shown too, as it stays steady when the
#    machine is busy.
#  - start-up, hints on with an empty picture cache: sorabi on a deck whose card is four kanji,
#    their pictures drawn from the stroke table; the main window against the bare one, and how
#    long after it the "Написание" window with the pictures is on screen.
#  - memory: VmRSS after the window is up and the program has idled 1 s; sorabi on the
#    10,000-word deck, hints off.
# The goals: start-up within 1.2x and memory within 1.2x of the bare window; with hints on the
# main window within 1.3x and its pictures within 100 ms after it. A further row, the bare window
# showing one word, tells what any window that draws Japanese text pays.
#
# Usage: bench/measure_window.sh [build-dir] [runs] [earlier-build-dir]   (defaults: build-bench 11)
# With an earlier build (another checkout's build-bench), its sorabi is measured in the same run,
# interleaved, as the rows "earlier ...": before and after a change under the same conditions.
# Build first (Release):
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSORABI_BUILD_BENCH=ON
#   cmake --build build-bench -j2 --target sorabi bare_window window_wait
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(readlink -f "${1:-build-bench}")
runs=${2:-11}
earlier=${3:+$(readlink -f "$3")}
memory_runs=5

for f in sorabi bench/bare_window bench/window_wait; do
    if [ ! -x "$build/$f" ]; then
        echo "missing $build/$f; build it as shown at the top of $0" >&2
        exit 1
    fi
done
for tool in Xvfb openbox xprop iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/sorabi-measure.XXXXXX")
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each program runs from a folder of its own, laid out as the build folder is: sorabi with the
# stroke table beside it and its settings file (hints off in one folder, on in the other).
mkdir -p "$work/app" "$work/hints" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
[ -f "$build/kanjivg-strokes.qz" ] || { echo "missing $build/kanjivg-strokes.qz" >&2; exit 1; }
for folder in app hints; do
    cp "$build/sorabi" "$build/kanjivg-strokes.qz" "$work/$folder/"
    # The dictionary too, where the build writes one: the program opens it only when it is used.
    [ -f "$build/sorabi-dict.bin" ] && cp "$build/sorabi-dict.bin" "$work/$folder/"
done
cp "$build/bench/bare_window" "$work/app/"
if [ -n "$earlier" ]; then
    [ -x "$earlier/sorabi" ] && [ -f "$earlier/kanjivg-strokes.qz" ] ||
        { echo "missing $earlier/sorabi or its stroke table" >&2; exit 1; }
    for folder in app hints; do
        mkdir -p "$work/$folder-earlier"
        cp "$earlier/sorabi" "$earlier/kanjivg-strokes.qz" "$work/$folder-earlier/"
        [ -f "$earlier/sorabi-dict.bin" ] && cp "$earlier/sorabi-dict.bin" "$work/$folder-earlier/"
    done
fi
printf '[MAIN]\nShowHint=0\n' >"$work/app/sorabi.ini"
printf '[MAIN]\nShowHint=1\n' >"$work/hints/sorabi.ini"
{
    printf '\xff\xfe'
    { printf '*0\r\n'; seq 1 10000 | awk '{ printf "漢字%d=かな%d=translation %d=0=0\r\n", $1, $1, $1 }'; } |
        iconv -f UTF-8 -t UTF-16LE
} >"$work/app/big.sb"
# One word of four kanji, so every run's card is the same.
{
    printf '\xff\xfe'
    printf '*0\r\n図書館員=としょかんいん=librarian=0=0\r\n' | iconv -f UTF-8 -t UTF-16LE
} >"$work/hints/four.sb"
if [ -n "$earlier" ]; then
    cp "$work/app/sorabi.ini" "$work/app/big.sb" "$work/app-earlier/"
    cp "$work/hints/sorabi.ini" "$work/hints/four.sb" "$work/hints-earlier/"
fi
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 600); do
    grep -qE '^[0-9]+$' "$work/display" && break
    sleep 0.05
done
grep -qE '^[0-9]+$' "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' >"$work/rc.xml"
openbox --sm-disable --config-file "$work/rc.xml" >/dev/null 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 600); do
    wm_ready && break
    sleep 0.05
done
wm_ready || { echo "openbox did not start" >&2; exit 1; }

wait_tool=$build/bench/window_wait
big_title='Sorabi v.0.9.2 [big.sb]'
four_title='Sorabi v.0.9.2 [four.sb]'
bare_title='Bare window'
hint_title='Написание'

field() { sed -n "s/.*\<$1=\([0-9.]*\).*/\1/p"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure <file> <folder> <window_wait options and arguments...>: one run, its line appended.
measure() {
    local out=$1 folder=$2
    shift 2
    (cd "$work/$folder" && "$wait_tool" "$@") >>"$work/$out"
}
# The hints-on run starts with no pictures drawn.
measure_hints() {
    rm -rf "$XDG_CACHE_HOME/sorabi"
    measure "start.hints${1:-}" "hints${2:-}" --then "$hint_title" "$four_title" ./sorabi four.sb
}

# The programs: sorabi (hints off), the bare window, the bare window with one word on a label (the
# floor of any window that draws text; it tells the font machinery's share from ours), and sorabi
# with hints on.
start_sorabi=("$big_title" ./sorabi big.sb)
start_bare=("$bare_title" ./bare_window)
start_label=("$bare_title" ./bare_window 漢字1)

# One run of each first, so that all start from a warm page cache.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
measure warmup app "${start_sorabi[@]}"
measure warmup app "${start_bare[@]}"
measure warmup app "${start_label[@]}"
measure_hints
rm -f "$work/start.hints"
for ((i = 0; i < runs; i++)); do
    measure start.sorabi app "${start_sorabi[@]}"
    measure start.bare app "${start_bare[@]}"
    measure start.label app "${start_label[@]}"
    measure_hints
    if [ -n "$earlier" ]; then
        measure start.earlier app-earlier "${start_sorabi[@]}"
        measure_hints .earlier -earlier
    fi
done
for ((i = 0; i < memory_runs; i++)); do
    measure mem.sorabi app --idle 1 "${start_sorabi[@]}"
    measure mem.bare app --idle 1 "${start_bare[@]}"
    measure mem.label app --idle 1 "${start_label[@]}"
    [ -z "$earlier" ] || measure mem.earlier app-earlier --idle 1 "${start_sorabi[@]}"
done

names=(sorabi hints bare label)
memory_names=(sorabi bare label)
[ -z "$earlier" ] || { names+=(earlier hints.earlier); memory_names+=(earlier); }
declare -A label=([sorabi]="sorabi, hints off" [hints]="sorabi, hints on (cold)" [bare]="bare window"
    [label]="bare window + one word" [earlier]="earlier, hints off"
    [hints.earlier]="earlier, hints on (cold)")
declare -A start mem
echo "load average before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "start-up to a viewable window, $runs runs each, interleaved (ms; sorabi on 10,000 words):"
printf '  %-26s %8s %8s %8s\n' "" median min max
for n in "${names[@]}"; do
    start[$n]=$(field startup_ms <"$work/start.$n" | median)
    printf '  %-26s %8.1f %8.1f %8.1f\n' "${label[$n]}" "${start[$n]}" \
        "$(field startup_ms <"$work/start.$n" | sort -n | head -n1)" \
        "$(field startup_ms <"$work/start.$n" | sort -n | tail -n1)"
done
awk -v s="${start[sorabi]}" -v h="${start[hints]}" -v b="${start[bare]}" -v l="${start[label]}" \
    'BEGIN { printf "  sorabi / bare %.2fx (goal 1.2x); hints on / bare %.2fx (goal 1.3x); sorabi / one word %.2fx\n", s / b, h / b, s / l }'
# How long after the main window the pictures of its card were on screen.
awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["then_ms"] - v["startup_ms"] }' \
    "$work/start.hints" >"$work/after.hints"
printf '  pictures after the main window (hints on): median %.1f ms, max %.1f ms (goal 100 ms)\n' \
    "$(median <"$work/after.hints")" "$(sort -n "$work/after.hints" | tail -n1)"
if [ -n "$earlier" ]; then
    awk -v s="${start[sorabi]}" -v e="${start[earlier]}" -v h="${start[hints]}" -v eh="${start[hints.earlier]}" -v b="${start[bare]}" \
        'BEGIN { printf "  earlier / bare %.2fx, hints on %.2fx; sorabi / earlier %.2fx, hints on %.2fx\n", e / b, eh / b, s / e, h / eh }'
fi
# The CPU time used up to the window is much steadier than the wall clock on a busy machine.
echo "CPU time of the process up to its window, same runs (ms):"
declare -A cpu
for n in "${names[@]}"; do
    cpu[$n]=$(field cpu_ms <"$work/start.$n" | median)
    printf '  %-26s %8.1f\n' "${label[$n]}" "${cpu[$n]}"
done
awk -v s="${cpu[sorabi]}" -v b="${cpu[bare]}" -v l="${cpu[label]}" \
    'BEGIN { printf "  sorabi / bare %.2fx; sorabi / one word %.2fx\n", s / b, s / l }'

echo "resident memory after 1 s idle, median of $memory_runs (kB; sorabi on 10,000 words, hints off):"
printf '  %-26s %8s %8s %8s\n' "" VmRSS RssAnon RssFile
for n in "${memory_names[@]}"; do
    mem[$n]=$(field rss_kb <"$work/mem.$n" | median)
    printf '  %-26s %8.0f %8.0f %8.0f\n' "${label[$n]}" "${mem[$n]}" \
        "$(field anon_kb <"$work/mem.$n" | median)" "$(field file_kb <"$work/mem.$n" | median)"
done
awk -v s="${mem[sorabi]}" -v b="${mem[bare]}" -v l="${mem[label]}" \
    'BEGIN { printf "  sorabi / bare %.2fx (goal 1.2x); sorabi / one word %.2fx\n", s / b, s / l }'
[ -z "$earlier" ] || awk -v s="${mem[sorabi]}" -v e="${mem[earlier]}" -v b="${mem[bare]}" \
    'BEGIN { printf "  earlier / bare %.2fx; sorabi / earlier %.2fx\n", e / b, s / e }'
