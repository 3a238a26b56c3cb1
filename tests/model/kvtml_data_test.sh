#!/usr/bin/env bash
# Every vocabulary of Debian's kdeedu-kvtml-data (written by KDE's own tools) read by the importer:
# each opens, and gives as many rows as it has entries.
# Usage: kvtml_data_test.sh <kvtml_probe> <cache folder>; exits 77 (skipped) when the package
# cannot be downloaded.
set -euo pipefail
probe=$1
cache=$2
mkdir -p "$cache"
cd "$cache"
if ! ls kdeedu-kvtml-data_*.deb >/dev/null 2>&1; then
    apt-get download kdeedu-kvtml-data >/dev/null 2>&1 || {
        echo "kdeedu-kvtml-data could not be downloaded"
        exit 77
    }
fi
rm -rf data
dpkg-deb -x kdeedu-kvtml-data_*.deb data
count=0
while IFS= read -r -d '' f; do
    expected=$(grep -c '<entry ' "$f" || true)
    got=$("$probe" --count "$f") || { echo "FAIL: $f: $got"; exit 1; }
    [ "$got" = "$expected" ] || { echo "FAIL: $f: $got rows for $expected entries"; exit 1; }
    count=$((count + 1))
done < <(find data -name '*.kvtml' -print0)
[ "$count" -gt 100 ] || { echo "FAIL: only $count vocabularies found"; exit 1; }
echo "PASS: $count vocabularies read"
