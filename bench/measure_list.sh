#!/usr/bin/env bash
# The options' word list of 20,000 words (every one with a review in the history), shown by this
# checkout against an earlier commit (default: the last one before the memory columns), both
# built in Release in the same run. Prints both medians and their ratio (goal: at most 1.2x).
# Usage: bench/measure_list.sh [earlier-commit] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
earlier=${1:-491a205}
runs=${2:-15}
work=$(mktemp -d)
trap 'git worktree remove --force "$work/earlier" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

build() { # source-tree build-folder [extra cmake args]
    local src=$1 out=$2
    shift 2
    cp bench/list_peer.cpp "$src/bench/list_peer_measured.cpp"
    grep -q list_peer_measured "$src/bench/CMakeLists.txt" || cat >>"$src/bench/CMakeLists.txt" <<'CMAKE'
add_executable(list_peer_measured list_peer_measured.cpp)
target_link_libraries(list_peer_measured PRIVATE sorabi_dialogs)
CMAKE
    cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release -DSORABI_BUILD_TESTS=OFF \
        -DSORABI_BUILD_BENCH=ON "$@" >/dev/null
    cmake --build "$out" --target list_peer_measured -j"$(nproc)" >/dev/null
}

git worktree add --detach "$work/earlier" "$earlier" >/dev/null 2>&1
# This checkout as it stands, without its build folders.
mkdir "$work/now"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/now"
build "$work/earlier" "$work/earlier-build"
build "$work/now" "$work/now-build" -DCMAKE_CXX_FLAGS=-DSORABI_WINDOW_MEMORIES
before=$("$work/earlier-build/bench/list_peer_measured" "$runs")
after=$("$work/now-build/bench/list_peer_measured" "$runs")
echo "word list of 20,000 words: $earlier ${before} ms, now ${after} ms, ratio $(printf "%.2f" "$(echo "$after / $before" | bc -l)")x (goal 1.2x)"
