#!/bin/bash
# Runs a command of the build that makes files from files, through the build
# cache (cmake/build-cache.sh): when every file it is made from, the
# command and the system libraries of the tools it runs are as they were
# for a kept run, the kept outputs are copied instead.
#   cached-outputs.sh KIND SOURCE_DIR BUILD_DIR --inputs FILE... [--tools PROGRAM...]
#       --outputs FILE... -- COMMAND...
# An input named @LIST stands for the files LIST names, one a line (the
# object files of a tool and of the libraries it links: the program itself
# holds the build folder's path). The folders of the checkout and of the
# build stand as @S and @B in the key, so that a clone elsewhere finds it.
set -euo pipefail
kind="$1" source="$2" build="$3"
shift 3
inputs=() tools=() outputs=()
list=""
while (($#)); do
    case "$1" in
        --inputs | --tools | --outputs) list="${1#--}" ;;
        --) shift && break ;;
        *) case "$list" in
               inputs) if [[ "$1" == @* ]]; then mapfile -t -O "${#inputs[@]}" inputs <"${1#@}"; else inputs+=("$1"); fi ;;
               tools) tools+=("$1") ;;
               outputs) outputs+=("$1") ;;
           esac ;;
    esac
    shift
done
command=("$@")
cache="$("$(dirname "${BASH_SOURCE[0]}")/build-cache.sh" "$kind")"
if [[ -z "$cache" ]]; then
    exec "${command[@]}"
fi

portable() { sed -e "s#$build#@B#g" -e "s#$source#@S#g"; }
# The system libraries the tools load (the database engine's client among
# them, and the embedded engine it loads) and the files named; the sums
# stand without their paths, which differ from one clone to another.
system_libraries() {
    local tool library
    for tool in "${tools[@]}"; do
        ldd "$tool" | sed -n 's/^.* => \(\/[^ ]*\) .*$/\1/p'
    done | grep -v "^$build/" | sort -u | while read -r library; do
        printf '%s\n' "$library"
        if [[ "$library" == */libfbclient.so* ]]; then
            compgen -G "${library%/*}/firebird/*/plugins/libEngine*.so" || true
        fi
    done
}
key="$({
    printf '%s\n' "${command[@]}" "--" "${outputs[@]}" | portable
    sha256sum "${inputs[@]}" | cut -d' ' -f1
    system_libraries | xargs -r -d '\n' sha256sum
} | sha256sum | cut -d' ' -f1)"
entry="$cache/$key"

if [[ -d "$entry" ]]; then
    for index in "${!outputs[@]}"; do
        cp --preserve=mode "$entry/$index" "${outputs[$index]}.kept.$$"
        mv -f "${outputs[$index]}.kept.$$" "${outputs[$index]}"
    done
    touch "$entry"
    exit 0
fi

"${command[@]}"
staging="$(mktemp -d "$entry.new.XXXXXX")"
for index in "${!outputs[@]}"; do
    cp --preserve=mode "${outputs[$index]}" "$staging/$index"
done
# An entry never changes once in place: a reader sees a whole one or none.
mv -T "$staging" "$entry" 2>/dev/null || rm -rf "$staging"
# The newest few entries are kept, the older ones (of schema scripts long
# changed) removed, with what a broken run left.
find "$cache" -mindepth 1 -maxdepth 1 -type d -name '*.new.*' -mmin +60 -print0 | xargs -r -0 rm -rf
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name '*.new.*' -printf '%T@ %p\n' | sort -rn |
    tail -n +13 | cut -d' ' -f2- | xargs -r -d '\n' rm -rf
