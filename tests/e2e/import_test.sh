#!/usr/bin/env bash
# The real program under a virtual X server imports a spreadsheet's word list and trains on the
# new words: a second start with a CSV file (as a file manager's "open with" does) brings up the
# import dialog in the running trainer, Enter imports, and the cards graded after it reach the
# new words; at exit the deck holds them with their counts.
# Usage: import_test.sh <sorabi executable> <data folder>
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail

program=$(readlink -f "$1")
data=$(readlink -f "$2")
e2e_here=$(dirname "$(readlink -f "$0")")
# shellcheck source=lib.sh
. "$e2e_here/lib.sh"
e2e_init

app=$work/app
mkdir -p "$app"
cp "$program" "$app/sorabi"
cp "$data/sorabi.ini" "$data/words.sb" "$app/"
# Excel's "CSV UTF-8" in a Russian locale: a byte order mark, ";", a header row.
printf '\xef\xbb\xbfКандзи;Кана;Перевод\r\n山;やま;гора\r\n川;かわ;"река; речка"\r\n猫;ねこ;кот\r\n' >"$work/list.csv"

start_program "$app"
wait_for 60 "the main window" alive_and find_window '^Sorabi v\.0\.9\.2 \[words\.sb\] $'
main=$win

(cd / && "$app/sorabi" "$work/list.csv") >>"$work/sorabi.log" 2>&1 || fail "the second start failed"
wait_for 30 "the import dialog" alive_and find_box 'Импорт слов'
dialog=$box
[[ "$(xdotool getwindowname "$main")" == *"[Пауза]" ]] || fail "the run is not paused during the import"
if command -v import >/dev/null && [ -n "${SORABI_E2E_SHOTS:-}" ]; then
    sleep 1
    import -window root "$SORABI_E2E_SHOTS/import.png" 2>/dev/null || true
    echo "import dialog: $SORABI_E2E_SHOTS/import.png"
fi
# "Импортировать" is the default button once the file is read; Enter until the dialog goes.
dialog_gone() {
    ! find_box 'Импорт слов' || {
        xdotool key --window "$dialog" Return 2>/dev/null || true
        xdotool keyup Return 2>/dev/null || true
        false
    }
}
wait_for 30 "the import to finish" alive_and dialog_gone
win=$main
wait_for 10 "the run to go on" alive_and eval '[[ "$(xdotool getwindowname "$win")" != *"[Пауза]" ]]'

# Sequential and manual: 猫, こんにちは, then the first new word, 山; the card left up is 川.
settle_window
for _ in 1 2 3; do
    click_grade 182 # "Вспомнил"
    sleep 0.3
    settle_window
done
screenshot

wmctrl -i -c "$win"
wait_for 30 "the exit question" alive_and find_box Сообщение
timeout 20 xdotool windowactivate --sync "$box" key Return || fail "could not answer the exit question"
wait_for 30 "the program to end" exited
status=0
wait "$sorabi" || status=$?
sorabi=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

got=$(iconv -f UTF-16 -t UTF-8 "$app/words.sb" | tr -d '\r')
expected='*4
犬=いぬ=собака=1=4
猫=ねこ=кошка=0=3
#水=みず=вода=0=0
=こんにちは=здравствуйте; привет=0=3
山=やま=гора=0=1
川=かわ=река; речка=0=0'
if [ "$got" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$got") >&2 || true
    fail "the deck after the import and three gradings differs"
fi
echo "PASS: imported a CSV through the dialog and trained on its new words"
