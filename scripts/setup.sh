#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and fetches JUCE 8 into third_party/ (once).
# Safe to run again: every step checks first and does nothing when it is already done.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(build-essential cmake ninja-build pkg-config ccache git
          libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
          libxinerama-dev libxcursor-dev libxext-dev libflac-dev libvorbis-dev libpng-dev
          libjpeg-dev zlib1g-dev libgl-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool x11-apps imagemagick jackd2 libjack-jackd2-dev
          ${VEMPLOR_EXTRA_PACKAGES:-})
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# JUCE 8: an existing checkout or package named by JUCE_DIR wins; otherwise unpack Debian 13's
# JUCE source packages into third_party/juce (they cannot be apt-installed on Debian 12).
if [ -n "${JUCE_DIR:-}" ]; then
    exit 0
fi
dest="$here/third_party/juce"
if [ -d "$dest/usr/share/juce/modules/juce_core" ]; then
    exit 0
fi

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# Same mirror and keyring as this machine's own Debian source, suite trixie.
uri=""; keyring=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' /etc/apt/sources.list.d/debian.sources)
    keyring=$(awk '/^Signed-By:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$uri" ] || { echo "No Debian mirror found in the apt sources" >&2; exit 1; }
[ -n "$keyring" ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg

mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "deb [signed-by=$keyring] $uri trixie main" > "$work/trixie.list"
opts=(-o Dir::Etc::SourceList="$work/trixie.list" -o Dir::Etc::SourceParts=/dev/null
      -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
      -o APT::Sandbox::User=root -o Debug::NoLocking=1)
apt-get "${opts[@]}" -qq update
(cd "$work" && apt-get "${opts[@]}" -qq download juce-modules-source juce-modules-source-data)

mkdir -p "$dest.tmp"
for deb in "$work"/*.deb; do dpkg -x "$deb" "$dest.tmp"; done
rm -rf "$dest"
mv "$dest.tmp" "$dest"
echo "JUCE unpacked into $dest"
