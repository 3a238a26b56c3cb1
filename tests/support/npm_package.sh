#!/usr/bin/env bash
# Puts an npm package of one version into a cache folder (its node_modules) unless that version is
# there already: the reference implementations and other programs' writers the tests and
# benchmarks compare with.
# Usage: npm_package.sh CACHE NAME VERSION
set -euo pipefail
cache=$1 name=$2 version=$3
mkdir -p "$cache"
if ! grep -qs "\"version\": \"$version\"" "$cache/node_modules/$name/package.json"; then
    (cd "$cache" && npm install --silent --no-audit --no-fund --prefix . "$name@$version" >/dev/null)
fi
