#!/usr/bin/env bash
# Kills the program a few hundred times at random points of its postings
# and checks the book after each kill (the test program test_posting_kills,
# which CI runs with a dozen kills).
#   scripts/posting-kills.sh [kills, 300 by default] [seed of a run to repeat]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORBLEK_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" test_posting_kills
# shellcheck source=scripts/testrun.sh
source "$root/scripts/testrun.sh"
testrun_start
trap testrun_stop EXIT
export ORBLEK_POSTING_KILLS="${1:-300}"
if [[ -n "${2:-}" ]]; then
    export ORBLEK_POSTING_SEED="$2"
fi
QT_QPA_PLATFORM=offscreen "$build/tests/resources/test_posting_kills" --gtest_filter='PostingKills.*'
