#!/usr/bin/env bash
# Starts and stops the Firebird server that the tests use, on 127.0.0.1:3050.
# The SYSDBA password is made here, for this run only, and handed to the
# tests in ORBLEK_TEST_FB_PASSWORD; databases the server opens live in
# ORBLEK_TEST_FB_DIR, a folder the firebird user owns.
#   source scripts/fbserver.sh; fbserver_start; ...; fbserver_stop
FB_RUN=/var/run/firebird3.0
FB_PIDFILE=$FB_RUN/firebird.pid
FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

fbserver_stop_running() {
    if pidof fbguard >/dev/null 2>&1 || pidof firebird >/dev/null 2>&1; then
        start-stop-daemon --stop --quiet --oknodo --retry 10 --exec /usr/sbin/fbguard || true
        start-stop-daemon --stop --quiet --oknodo --retry 15 --exec /usr/sbin/firebird || true
    fi
}

fbserver_start() {
    fbserver_stop_running
    ORBLEK_TEST_FB_PASSWORD="$(openssl rand -hex 12)"
    # With the server down, the security database is open to root through
    # the embedded engine: set this run's SYSDBA password there.
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
        "$ORBLEK_TEST_FB_PASSWORD" | isql-fb -q -user SYSDBA "$FB_SECURITY_DB" >/dev/null
    mkdir -p "$FB_RUN"
    chown firebird:firebird "$FB_RUN"
    chmod 0770 "$FB_RUN"
    rm -f "$FB_PIDFILE"
    start-stop-daemon --start --quiet --chuid firebird --pidfile "$FB_PIDFILE" \
        --exec /usr/sbin/fbguard -- -daemon -forever -pidfile "$FB_PIDFILE"
    ORBLEK_TEST_FB_DIR="$(mktemp -d /tmp/orblek-fbserver-XXXXXX)"
    chown firebird:firebird "$ORBLEK_TEST_FB_DIR"
    chmod 0770 "$ORBLEK_TEST_FB_DIR"
    local i
    for i in $(seq 1 50); do
        if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then break; fi
        sleep 0.2
    done
    export ORBLEK_TEST_FB_SERVER="127.0.0.1/3050"
    export ORBLEK_TEST_FB_PASSWORD ORBLEK_TEST_FB_DIR
    echo "Firebird server started on $ORBLEK_TEST_FB_SERVER (databases in $ORBLEK_TEST_FB_DIR)"
}

fbserver_stop() {
    fbserver_stop_running
    if [[ -n "${ORBLEK_TEST_FB_DIR:-}" && -d "$ORBLEK_TEST_FB_DIR" ]]; then
        rm -rf "$ORBLEK_TEST_FB_DIR"
    fi
}
