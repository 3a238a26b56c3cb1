#!/usr/bin/env bash
# The fit against the reference optimizer (@open-spaced-repetition/binding 0.5.0 from npm): for
# simulated learners of about 1,000 and 3,000 cards with weights of their own, the log-loss of our
# fitted weights on the learner's later reviews is at most the reference's plus 0.002, and below
# the default weights'.
# Usage: fsrsfit_reference_test.sh <fsrsfit_probe executable> <cache folder>
# Exits 77 (skipped) when node or npm is not installed.
set -euo pipefail
probe=$(readlink -f "$1")
cache=$2
here=$(dirname "$(readlink -f "$0")")
command -v node >/dev/null && command -v npm >/dev/null || { echo "node/npm missing: skipped"; exit 77; }
mkdir -p "$cache"
package="$cache/node_modules/@open-spaced-repetition/binding/package.json"
if [ ! -f "$package" ] || ! grep -q '"version": "0.5.0"' "$package"; then
    (cd "$cache" && npm install --silent --no-audit --no-fund --prefix . \
        @open-spaced-repetition/binding@0.5.0 >/dev/null)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for case in "1000 21" "3000 22" "1000 23"; do
    set -- $case
    words=$1 seed=$2
    "$probe" simulate "$words" "$seed" >"$work/words"
    # The reviews before the day by which three quarters of the later-day reviews were made
    # train; the rest are held out.
    cut=$(awk '{ for (i = 3; i < NF; i += 2) if ($i > $(i-2)) print $i }' "$work/words" |
        sort -n | awk '{ d[NR] = $1 } END { print d[int(NR * 3 / 4)] }')
    ours=$("$probe" fit "$cut" <"$work/words")
    result=$(node "$here/fsrsfit_reference.mjs" "$cache/node_modules" "$work/words" "$cut" "$ours")
    echo "$words cards, seed $seed: $result"
    node -e '
        const r = JSON.parse(process.argv[1])
        const ok = r.ours <= r.reference + 0.002 && r.ours < r.defaults
        if (!ok) console.log("  ours " + r.ours + " against reference " + r.reference +
                             " and defaults " + r.defaults)
        process.exit(ok ? 0 : 1)' "$result" || failed=1
done
exit $failed
