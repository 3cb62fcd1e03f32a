#!/usr/bin/env bash
# Installs what is missing, builds and starts ORBLEK. On the first start the
# program's own first-run set-up asks the language, makes a company book (the
# sample company or an empty one) and the administrator's and the manager's
# passwords the user chooses, and leads to the login.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" program
build="${ORBLEK_BUILD_DIR:-$root/build}"
program="$build/Bin/ORBLEK"

# The desktop entry and icon for this user, so the desktop's menu starts ORBLEK.
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
icon="$data_home/icons/hicolor/scalable/apps/orblek.svg"
mkdir -p "$data_home/applications" "$(dirname "$icon")"
cp "$root/resources/icons/orblek.svg" "$icon"
sed -e "s|@PROGRAM@|$program|" -e "s|@ICON@|$icon|" "$root/resources/icons/orblek.desktop.in" \
    >"$data_home/applications/orblek.desktop"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting ORBLEK on a virtual screen (Xvfb), where its windows cannot be seen."
    echo "Run ./run.sh in a desktop session to answer its first-run set-up and log in."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
