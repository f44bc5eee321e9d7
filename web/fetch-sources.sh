#!/bin/sh
# Fetches the Debian source packages the web build compiles for the browser (SDL2 and Bullet) into
# $1 (default build/web-deps/src), through a private apt configuration that adds a deb-src line for the
# archive and suite this machine already uses; the machine's own apt sources stay untouched.
set -eu
out=${1:-build/web-deps/src}
mkdir -p "$out"
out=$(cd "$out" && pwd)
conf=$(dirname "$out")/apt
mkdir -p "$conf/lists/partial"
[ -f "$out/.done" ] && exit 0

# The first Debian archive and suite of the machine's sources, deb822 or one-line.
uri=""; suite=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
  suite=$(awk '/^Suites:/ {print $2; exit}' "$f")
  [ -n "$uri" ] && break
done
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  set -- $(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i !~ /^\[/) {print $i, $(i+1); exit}}' /etc/apt/sources.list)
  uri=${1:-}; suite=${2:-}
fi
[ -n "$uri" ] && [ -n "$suite" ] || { echo "no Debian archive found in /etc/apt/sources*" >&2; exit 1; }
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" > "$conf/sources.list"

apt_private() {
  apt-get -o Dir::Etc::SourceList="$conf/sources.list" -o Dir::Etc::SourceParts=/dev/null \
          -o Dir::State::Lists="$conf/lists" -o Debug::NoLocking=1 "$@"
}
apt_private update -qq
cd "$out"
apt_private source -qq libsdl2 bullet
touch .done
