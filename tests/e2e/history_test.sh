#!/usr/bin/env bash
# The review history survives what the day brings: a file dialog listing the history's folder
# (which must not open its files, or the locks that keep its log in place go), another program
# reading the history and checkpointing it as it closes, a grading, and then SIGKILL: the grading
# is in the history at the next start.
# Usage: history_test.sh <sorabi executable> <data folder>
# Exits 77 (skipped) when Xvfb, xdotool or sqlite3 is not installed.
set -euo pipefail

program=$(readlink -f "$1")
data=$(readlink -f "$2")
e2e_here=$(dirname "$(readlink -f "$0")")
# shellcheck source=lib.sh
. "$e2e_here/lib.sh"
if ! command -v sqlite3 >/dev/null; then
    echo "SKIPPED: sqlite3 is not installed (scripts/install-deps.sh test installs it)"
    exit 77
fi
e2e_init

app=$work/app
mkdir -p "$app"
cp "$program" "$app/sorabi"
cp "$data/sorabi.ini" "$data/words.sb" "$app/"
history=$app/history.db
reviews() { sqlite3 "$history" 'SELECT count(*) FROM reviews'; }

start_program "$app"
wait_for 60 "the main window" alive_and find_window '^Sorabi v\.0\.9\.2 \[words\.sb\] $'
main=$win
settle_window
click_grade 182 # the first grading opens the history if it was not yet
wait_for 10 "the first grading in the history" eval '[ -f "$history" ] && [ "$(reviews)" = 1 ]'

# The options, then the file field's dialog on the deck's folder, where the history lives.
settle_window # the next card may have another height
timeout 20 xdotool mousemove $((cx + 44)) $((cy + ch - 62 + 25)) sleep 0.05 click 1 ||
    fail "could not click the options button"
wait_for 30 "the options" alive_and find_box 'Настройки'
options=$box
read -r ox oy _ _ <<<"$(xwininfo -id "$options" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    END { print x, y, 0, 0 }')"
# The browse button at the right end of "Файл" (the layout is in fixed pixels).
timeout 20 xdotool mousemove $((ox + 171)) $((oy + 198)) sleep 0.05 click 1 ||
    fail "could not click the file field's button"
wait_for 30 "the file dialog" alive_and find_box 'Открыть'
files=$box
# The listing and its types come from the dialog's own thread: a moment for it.
sleep 2
screenshot
for window in "$files" "$options"; do
    xdotool key --window "$window" Escape 2>/dev/null || true
    xdotool keyup Escape 2>/dev/null || true
    sleep 0.5
done
wait_for 10 "the dialogs to close" alive_and eval '! find_box Настройки'

# Another program reads the history and closes it; had the trainer lost its locks, this would
# checkpoint the log and delete it under the trainer.
[ "$(reviews)" = 1 ] || fail "another reader does not see the first grading"
sqlite3 "$history" 'PRAGMA wal_checkpoint(PASSIVE);' >/dev/null
[ -f "$history-wal" ] || fail "the write-ahead log was removed under the running trainer"

win=$main
settle_window
click_grade 207 # "Не вспомнил"
wait_for 10 "the second grading in the history" eval '[ "$(reviews)" = 2 ]'
kill -KILL "$sorabi"
wait "$sorabi" 2>/dev/null || true
sorabi=

# The next start finds both.
[ "$(reviews)" = 2 ] || fail "the history lost a grading: $(reviews) of 2"
[ "$(sqlite3 "$history" 'SELECT sum(remembered) FROM reviews')" = 1 ] ||
    fail "the gradings are not the ones made"
echo "PASS: a file dialog on the history's folder, another reader, a grading and SIGKILL lose nothing"
