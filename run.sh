#!/usr/bin/env bash
# Installs what is missing, builds and starts ORBLEK.
# On the first run, when the settings name no company book, it makes the
# demo book (employee ADMIN) and points the settings at it. The employee's
# password is read from standard input only: asked on the terminal, else the
# first line given on standard input, else (none) a random one, printed once.
# It never reaches the program's environment or a command line.
set -euo pipefail
# An old way of giving the demo password: never hand it on to the program.
unset ORBLEK_DEMO_PASSWORD
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" program
build="${ORBLEK_BUILD_DIR:-$root/build}"
program="$build/Bin/ORBLEK"
demo_tool="$build/Bin/make_demo_book"
demo_book="$build/RUN/Data/DEMO"

if ! "$demo_tool" --configured; then
    if [[ ! -f "$demo_book/PRUX.FDB" ]]; then
        password=""
        if [[ -t 0 ]]; then
            while [[ -z "$password" ]]; do
                read -r -s -p "Password for the demo book's employee ADMIN: " password
                echo
            done
        else
            IFS= read -r password || true
        fi
        if [[ -z "$password" ]]; then
            password="$(openssl rand -base64 12)"
            echo "Demo book: log in as ADMIN with the password $password (shown only this once)."
        fi
        printf '%s\n' "$password" | "$demo_tool" --configure "$build/Bin/EMPTY_DB.FDB" "$demo_book" >/dev/null
        unset password
        echo "Demo company book made in $demo_book."
    else
        "$demo_tool" --configure "$build/Bin/EMPTY_DB.FDB" "$demo_book" >/dev/null
    fi
fi

# The desktop entry and icon for this user, so the desktop's menu starts ORBLEK.
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
icon="$data_home/icons/hicolor/scalable/apps/orblek.svg"
mkdir -p "$data_home/applications" "$(dirname "$icon")"
cp "$root/resources/icons/orblek.svg" "$icon"
sed -e "s|@PROGRAM@|$program|" -e "s|@ICON@|$icon|" "$root/resources/icons/orblek.desktop.in" \
    >"$data_home/applications/orblek.desktop"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting ORBLEK on a virtual screen (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
