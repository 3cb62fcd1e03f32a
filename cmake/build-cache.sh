#!/bin/bash
# The build cache keeps outputs of the build other than the compiler's
# (moc's files, the database images), beside the compiler cache: what a
# build made once is made again, in any build folder or clone, only when
# what it is made from changed, and an empty compiler cache means an empty
# build cache too. Its root is ORBLEK_BUILD_CACHE, else CCACHE_DIR, else
# the compiler cache's own folder; ORBLEK_BUILD_CACHE=off keeps nothing.
#   build-cache.sh --root   the compiler cache's own folder
#   build-cache.sh KIND     makes and prints the folder of one kind of output
#                           (prints nothing when nothing is kept)
set -euo pipefail
compiler_cache() {
    local dir
    dir="$(ccache -k cache_dir 2>/dev/null || true)"
    printf '%s\n' "${dir:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
}
if [[ "$1" == --root ]]; then
    compiler_cache
    exit 0
fi
root="${ORBLEK_BUILD_CACHE:-${CCACHE_DIR:-$(compiler_cache)}}"
[[ "$root" == off ]] && exit 0
mkdir -p "${root%/}/orblek/$1" && printf '%s\n' "${root%/}/orblek/$1"
