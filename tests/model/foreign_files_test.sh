#!/usr/bin/env bash
# Word files made by other programs, read by the importer: a legacy Anki package made by the npm
# package anki-apkg-export 4.0.3; anki21 and anki21b packages built by the project's script after
# Anki's schema (Python's sqlite3 with a "unicase" collation, zstd, zip); CSV written by Python's
# csv module in the Excel dialect (UTF-8 with a byte order mark and ";" as Excel's "CSV UTF-8"
# writes in a Russian locale, and code page 932 with ","); the .kvtml examples of Debian's
# kwordquiz package (downloaded and unpacked, not installed).
# Usage: foreign_files_test.sh <wordfile_probe> <cache folder>
# Exits 77 (skipped) when neither npm nor python3 is there.
set -euo pipefail
probe=$(readlink -f "$1")
cache=$2
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$cache"
cache=$(readlink -f "$cache")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
ran=0
expect() { # name, file, expected output
    ran=$((ran + 1))
    got=$("$probe" "$2" 2>&1) || true
    if [ "$got" != "$3" ]; then
        echo "FAIL: $1"
        diff <(echo "$3") <(echo "$got") || true
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

if command -v python3 >/dev/null && command -v zstd >/dev/null; then
    python3 "$here/../support/make_anki_package.py" a21.apkg --format anki21
    python3 "$here/../support/make_anki_package.py" a21b.apkg --format anki21b
    # Suspended 犬 is switched off; manual and rescheduling entries are not gradings; the basic
    # note's fields (Front, Back) are not among the guessed columns.
    sample='日本語|にほんご|японский язык|0|0|1
猫|ねこ|кошка|3|1|1
犬|いぬ|собака & пёс|2|0|0
|||1|0|1
reviews 5 remembered 4'
    expect "anki21 package" a21.apkg "$sample"
    expect "anki21b package (zstd, schema 18, beside the dummy collection.anki2)" a21b.apkg "$sample"
    cp a21b.apkg a21b.colpkg
    expect "collection package" a21b.colpkg "$sample"

    python3 - <<'PY'
import csv
rows = [["Кандзи", "Кана", "Перевод"], ["日本語", "にほんご", "японский; язык"],
        ["猫", "ねこ", 'кошка "Мурка"'], ["犬", "いぬ", "собака\nпёс"]]
with open("excel-ru.csv", "w", encoding="utf-8-sig", newline="") as f:
    csv.writer(f, dialect="excel", delimiter=";").writerows(rows)
with open("cp932.csv", "w", encoding="cp932", newline="") as f:
    csv.writer(f, dialect="excel").writerows(rows)
PY
    words='日本語|にほんご|японский; язык|0|0|1
猫|ねこ|кошка "Мурка"|0|0|1
犬|いぬ|собака пёс|0|0|1
reviews 0 remembered 0'
    expect "Excel CSV UTF-8 with ';' (Python csv)" excel-ru.csv "$words"
    expect "code page 932 CSV with ',' (Python csv)" cp932.csv "$words"
fi

if command -v npm >/dev/null && command -v node >/dev/null; then
    bash "$here/../support/npm_package.sh" "$cache/npm" anki-apkg-export 4.0.3
    NODE_PATH="$cache/npm/node_modules" node - <<'JS'
const fs = require('fs');
const AnkiExport = require('anki-apkg-export').default;
const apkg = new AnkiExport('Японский');
apkg.addCard('猫[ねこ]', '<b>кошка</b>');
apkg.addCard('日本[にほん] 語[ご]', 'японский&nbsp;язык');
apkg.addCard('こんにちは', 'привет', { tags: ['приветствия'] });
apkg.save().then(zip => fs.writeFileSync('legacy.apkg', zip, 'binary'));
JS
    expect "legacy package by anki-apkg-export 4.0.3" legacy.apkg '猫|ねこ|кошка|0|0|1
日本語|にほんご|японский язык|0|0|1
|こんにちは|привет|0|0|1
reviews 0 remembered 0'
fi

# KWordQuiz's own example vocabularies: each read, with as many words as entries.
if (cd "$cache" && { ls kwordquiz_*.deb >/dev/null 2>&1 || apt-get download kwordquiz >/dev/null 2>&1; }); then
    rm -rf kwq && dpkg-deb -x "$cache"/kwordquiz_*.deb kwq
    n=0
    while IFS= read -r -d '' f; do
        ran=$((ran + 1))
        n=$((n + 1))
        expected=$(grep -c '<entry ' "$f" || true)
        got=$("$probe" --count "$f" 2>&1) || true
        [ "$got" = "$expected" ] || { echo "FAIL: $f: $got for $expected entries"; failures=$((failures + 1)); }
    done < <(find kwq -name '*.kvtml' -print0)
    echo "kwordquiz examples read: $n"
fi

[ "$ran" -gt 0 ] || { echo "neither python3 nor npm: skipped"; exit 77; }
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $ran files"
