#!/usr/bin/env bash
# Kills the program a few hundred times at random points of its postings
# and checks the book after each kill (the test program test_posting_kills,
# which CI runs with a dozen kills).
#   scripts/posting-kills.sh [kills, 300 by default] [seed of a run to repeat]
# Contention mode: eight workstations on the private test server post every
# kind at once, each as many postings as given (180 by default), and no
# engine text may reach what a user is shown (CI runs a short one).
#   scripts/posting-kills.sh --contention [postings each] [first kind]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORBLEK_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" test_posting_kills
# shellcheck source=scripts/testrun.sh
source "$root/scripts/testrun.sh"
testrun_start
if [[ "${1:-}" == "--contention" ]]; then
    # shellcheck source=scripts/fbserver.sh
    source "$root/scripts/fbserver.sh"
    trap 'fbserver_stop; testrun_stop' EXIT
    fbserver_start
    export ORBLEK_CONTENTION_POSTINGS="${2:-180}"
    if [[ -n "${3:-}" ]]; then
        export ORBLEK_CONTENTION_SEED="$3"
    fi
    QT_QPA_PLATFORM=offscreen "$build/tests/resources/test_posting_kills" --gtest_filter='PostingContention.*'
    exit
fi
trap testrun_stop EXIT
export ORBLEK_POSTING_KILLS="${1:-300}"
if [[ -n "${2:-}" ]]; then
    export ORBLEK_POSTING_SEED="$2"
fi
QT_QPA_PLATFORM=offscreen "$build/tests/resources/test_posting_kills" --gtest_filter='PostingKills.*'
