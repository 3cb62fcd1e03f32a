#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server and the
# network peers (SMTP and HTTPS) for the tests, runs every test through CTest
# and stops them again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# shellcheck source=scripts/fbserver.sh
source "$root/scripts/fbserver.sh"
# shellcheck source=scripts/testpeers.sh
source "$root/scripts/testpeers.sh"
trap 'fbserver_stop; testpeers_stop' EXIT
fbserver_start
testpeers_start
cd "${ORBLEK_BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
