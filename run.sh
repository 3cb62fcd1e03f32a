#!/usr/bin/env bash
# Installs what is missing, builds and starts ORBLEK.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
program="${ORBLEK_BUILD_DIR:-$root/build}/Bin/ORBLEK"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting ORBLEK on a virtual screen (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
