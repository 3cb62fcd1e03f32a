#!/usr/bin/env bash
# The processor time of each CTest entry of a run: put before every suite's
# program through ORBLEK_TEST_LAUNCHER (cmake/TestSuites.cmake), it runs the
# program under /usr/bin/time (which counts the processes the suite waited
# for, such as the real program a road starts) and adds a line "suite wall
# user system" to ORBLEK_TEST_COST_DIR/<suite>; "report" sums the lines and
# lists the costliest suites by user and by system time.
#   ORBLEK_TEST_COST_DIR=/tmp/cost ORBLEK_TEST_LAUNCHER="$PWD/scripts/testcost.sh" ./test.sh
#   scripts/testcost.sh report /tmp/cost [how many]
set -euo pipefail

testcost_report() {
    local dir="$1" top="${2:-25}"
    grep -h -v "^Command " "$dir"/* >"$dir.all"
    awk '{ wall += $2; user += $3; sys += $4 }
         END { printf "%d entries: wall %.0f s, user %.0f s, system %.0f s (%.1f + %.1f CPU min)\n",
               NR, wall, user, sys, user / 60, sys / 60 }' "$dir.all"
    echo "By user time (suite wall user system):"
    sort -k3,3nr "$dir.all" | head -n "$top"
    echo "By system time:"
    sort -k4,4nr "$dir.all" | head -n "$top"
    rm -f "$dir.all"
}

if [[ "${1:-}" == report ]]; then
    testcost_report "$2" "${3:-25}"
    exit 0
fi
suite="$(basename "$1")"
for arg in "$@"; do
    [[ "$arg" == --gtest_filter=* ]] && suite="${arg#--gtest_filter=}" && suite="${suite%.\*}"
done
dir="${ORBLEK_TEST_COST_DIR:?ORBLEK_TEST_COST_DIR names the folder of the costs}"
mkdir -p "$dir"
exec /usr/bin/time -a -o "$dir/${suite//\//_}" -f "$suite %e %U %S" "$@"
