#!/usr/bin/env bash
# The real program under a virtual X server adds a word through the dictionary's drop-down:
# "Настройки", the tab "Словарь", "Добавить запись"; 猫 typed in "Кандзи", Enter in the
# drop-down, Enter for OK, OK in the options. The deck then holds 猫=ねこ=кошка=0=0.
# Usage: dictionary_test.sh <sorabi executable> <dictionary file>
# Exits 77 (skipped) when Xvfb or xdotool is not installed; needs xmodmap.
set -euo pipefail

program=$(readlink -f "$1")
dictionary=$(readlink -f "$2")
e2e_here=$(dirname "$(readlink -f "$0")")
# shellcheck source=lib.sh
. "$e2e_here/lib.sh"
e2e_init

app=$work/app
mkdir -p "$app"
cp "$program" "$app/sorabi"
cp "$dictionary" "$app/sorabi-dict.bin"
printf '[MAIN]\nDictionary=words.sb\nStyle=1\nShowNewCard=0\nShowTranslation=600\nFormPos=0\n' \
    >"$app/sorabi.ini"
{ printf '\xff\xfe'; printf '*0\r\n犬=いぬ=собака=1=4\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
    >"$app/words.sb"

# 猫 gets a key of its own before the program starts: typed through a key that xdotool maps for
# the moment, the program may read the key after the map is put back, and get nothing.
command -v xmodmap >/dev/null || fail "xmodmap is not installed (scripts/install-deps.sh test installs it)"
free_key=$(xmodmap -pke | awk 'NF == 3 && $2 > 100 { k = $2 } END { print k }')
[ -n "$free_key" ] || fail "no free key code for 猫"
xmodmap -e "keycode $free_key = U732B"

start_program "$app"
wait_for 60 "the main window" alive_and find_window '^Sorabi v\.0\.9\.2 \[words\.sb\] $'
main=$win
settle_window

# A box's client area on screen: its left and top.
box_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        END { print x, y }'
}
click_at() {
    timeout 20 xdotool mousemove "$1" "$2" sleep 0.05 click 1 || fail "could not click at $1,$2"
}
# "Настройки" sits at the left of the button panel, 43 px high above the 19 px status bar.
click_at $((cx + 44)) $((cy + ch - 62 + 22))
wait_for 30 "the options" alive_and find_box 'Настройки'
read -r sx sy <<<"$(box_origin "$box")"
click_at $((sx + 100)) $((sy + 12)) # the tab "Словарь"
sleep 0.5
click_at $((sx + 63)) $((sy + 291)) # "Добавить запись"
wait_for 30 "the word editor" alive_and find_box 'Редактирование записи'
editor=$box
# Typed once the editor has the keyboard (its first field has the focus as it shows).
editor_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$editor" ]; }
wait_for 30 "the word editor to take the keyboard" alive_and editor_active
sleep 0.3
xdotool key U732B
wait_for 30 "the dictionary's drop-down" alive_and find_box 'Подсказки словаря'
screenshot
xdotool key Return
xdotool keyup Return
wait_for 10 "the drop-down to close" alive_and eval '! find_box "Подсказки словаря"'
sleep 0.3
xdotool key Return
xdotool keyup Return
wait_for 10 "the word editor to close" alive_and eval '! find_box "Редактирование записи"'
find_box 'Настройки' || fail "the options closed with the word editor"
click_at $((sx + 276)) $((sy + 291)) # OK
wait_for 10 "the options to close" alive_and eval '! find_box "Настройки"'

win=$main
wmctrl -i -c "$win"
wait_for 30 "the exit question" alive_and find_box Сообщение
timeout 20 xdotool windowactivate --sync "$box" key Return || fail "could not answer the exit question"
wait_for 30 "the program to end" exited
status=0
wait "$sorabi" || status=$?
sorabi=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

got=$(iconv -f UTF-16 -t UTF-8 "$app/words.sb" | tr -d '\r')
expected='*0
犬=いぬ=собака=1=4
猫=ねこ=кошка=0=0'
if [ "$got" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$got") >&2 || true
    fail "the deck after the word added from the dictionary differs"
fi
echo "PASS: a word added through the dictionary's drop-down"
