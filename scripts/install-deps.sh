#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is there.
# Usage: scripts/install-deps.sh [run|test|package|ci]
set -euo pipefail

profile=${1:-test}
# qt6-translations-l10n: the toolkit's own dialogs and menus in Russian; qt6-wayland: a Wayland
# session without XWayland still runs the program; libgif-dev: writing the stroke-order pictures;
# libsqlite3-dev: the review history; qt6-charts-dev: the plots of the statistics window;
# libzip-dev, libzstd-dev: reading Anki packages; zlib1g-dev, dict-freedict-jpn-rus, edict: the
# build writes the Japanese dictionary from the last two.
packages=(build-essential cmake qt6-base-dev qt6-translations-l10n qt6-wayland libgif-dev libsqlite3-dev
    qt6-charts-dev libzip-dev libzstd-dev zlib1g-dev dict-freedict-jpn-rus edict
    fonts-ipafont-mincho fonts-ipafont-gothic fonts-liberation)
# The end-to-end test: a virtual X server, a window manager, mouse and window control, and a
# screenshot when it fails; sqlite3 reads the review history a killed program left; xmodmap gives
# a kanji a key of its own to type.
e2e=(xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils imagemagick sqlite3)
# The Debian package: its shared-library dependencies, and the checks of the package and of its
# desktop files.
package=(dpkg-dev lintian desktop-file-utils appstream)
case "$profile" in
run) ;;
package) packages+=("${package[@]}") ;;
test) packages+=(libgtest-dev libgmock-dev python3 zstd "${e2e[@]}") ;;
ci) packages+=(libgtest-dev libgmock-dev python3 zstd "${e2e[@]}" "${package[@]}" clang libclang-rt-14-dev libfuzzer-14-dev libbenchmark-dev) ;;
*) echo "unknown profile: $profile" >&2; exit 2 ;;
esac

# The memory model is checked against its reference implementation from npm, the importer
# against Anki packages made by an npm package; python3 and zstd build the newer packages and
# the spreadsheet files.
if [ "$profile" = test ] || [ "$profile" = ci ]; then
    command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
