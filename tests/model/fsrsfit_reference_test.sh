#!/usr/bin/env bash
# The fit against the reference optimizer (@open-spaced-repetition/binding 0.5.0 from npm): for
# simulated learners of about 1,000 and 3,000 cards with weights of their own, the log-loss of our
# fitted weights on the learner's later reviews is at most the reference's plus 0.002, and below
# the default weights'. Our own evaluation (log-loss and RMSE(bins)) agrees with the reference's.
# Usage: fsrsfit_reference_test.sh <fsrsfit_probe executable> <cache folder>
# Exits 77 (skipped) when node or npm is not installed.
set -euo pipefail
probe=$(readlink -f "$1")
cache=$2
here=$(dirname "$(readlink -f "$0")")
command -v node >/dev/null && command -v npm >/dev/null || { echo "node/npm missing: skipped"; exit 77; }
bash "$here/../support/npm_package.sh" "$cache" @open-spaced-repetition/binding 0.5.0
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
    # Our evaluation of the default weights on the same held-out reviews.
    evaluation=$("$probe" evaluate "$cut" "$(node -e '
        const w = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666,
                   0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658,
                   0.1542]
        process.stdout.write(w.join(","))')" <"$work/words")
    echo "$words cards, seed $seed: $result; ours at the defaults: $evaluation"
    node -e '
        const r = JSON.parse(process.argv[1])
        const [loss, rmse] = process.argv[2].split(" ").map(Number)
        const ok = r.ours <= r.reference + 0.002 && r.ours < r.defaults &&
                   Math.abs(loss - r.defaults) < 1e-4 && Math.abs(rmse - r.defaultsRmse) < 1e-4
        if (!ok) console.log("  ours " + r.ours + " against reference " + r.reference +
                             " and defaults " + r.defaults + "; evaluation " + loss + " " + rmse)
        process.exit(ok ? 0 : 1)' "$result" "$evaluation" || failed=1
done
exit $failed
