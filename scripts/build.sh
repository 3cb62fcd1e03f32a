#!/usr/bin/env bash
# Configures (once) and builds the tree in ./build, incrementally: every
# target, or only the targets named as arguments (./run.sh: "program").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORBLEK_BUILD_DIR:-$root/build}"
# A fresh clone in another folder still hits the compiler cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
# pch_defines and time_macros: the compiler cache also keeps the precompiled
# headers and the files built with them.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" ${1:+--target "$@"}
