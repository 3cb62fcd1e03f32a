#!/usr/bin/env bash
# Installs what is missing, builds, makes the run's private folder (in memory
# where there is room: the tests' books and the embedded engine's own root),
# starts a private Firebird server and the network peers (SMTP and HTTPS) for
# the tests, runs every test through CTest and stops them again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# shellcheck source=scripts/testrun.sh
source "$root/scripts/testrun.sh"
# shellcheck source=scripts/fbserver.sh
source "$root/scripts/fbserver.sh"
# shellcheck source=scripts/testpeers.sh
source "$root/scripts/testpeers.sh"
trap 'fbserver_stop; testpeers_stop; testrun_stop' EXIT
testrun_start
fbserver_start
testpeers_start
cd "${ORBLEK_BUILD_DIR:-$root/build}"
# One suite per core works the processor at a time; the roads, which mostly
# wait for the program's windows, run beside them (cmake/TestSuites.cmake).
cores="$(nproc)"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' "$cores" \
    >"$ORBLEK_TEST_RUN_DIR/cores.json"
ctest --output-on-failure --timeout 600 -j "$((cores * 3))" --resource-spec-file "$ORBLEK_TEST_RUN_DIR/cores.json" "$@"
