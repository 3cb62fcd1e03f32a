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
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
