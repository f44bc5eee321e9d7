#!/bin/sh
# Builds the libraries the web build links (SDL2 and Bullet, from Debian's source packages) for the browser
# with emscripten, installed under $1 (default build/web-deps). Each is built once; delete its stamp to redo.
set -eu
root=${1:-build/web-deps}
mkdir -p "$root"
root=$(cd "$root" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=/usr/share/nodejs
"$here/fetch-sources.sh" "$root/src"
prefix="$root/prefix"
jobs=${JOBS:-4}

build() { # name source-dir cmake-options...
  name=$1; src=$2; shift 2
  [ -f "$root/$name.done" ] && return 0
  echo "== building $name for the web"
  emcmake cmake -S "$src" -B "$root/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$root/$name.log" 2>&1 || { tail -n 40 "$root/$name.log"; exit 1; }
  cmake --build "$root/build-$name" -j "$jobs" >>"$root/$name.log" 2>&1 &&
    cmake --install "$root/build-$name" >>"$root/$name.log" 2>&1 || { tail -n 40 "$root/$name.log"; exit 1; }
  touch "$root/$name.done"
}

build sdl2 "$(ls -d "$root"/src/libsdl2-*/ | head -n 1)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build bullet "$(ls -d "$root"/src/bullet-*/ | head -n 1)" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
