#!/usr/bin/env bash
# Starts and stops a private Firebird server for the tests: its own root
# folder (configuration, security database, lock folder), its own port on
# 127.0.0.1, run as the firebird user and stopped by its process id. The
# machine's own Firebird server, its port and its SYSDBA password are left
# alone. The SYSDBA password is made for this run only.
#   source scripts/fbserver.sh; fbserver_start; ...; fbserver_stop
# Exports ORBLEK_TEST_FB_SERVER ("127.0.0.1/<port>"), ORBLEK_TEST_FB_PASSWORD
# and ORBLEK_TEST_FB_DIR (a folder the server may create databases in).
FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_CONF=/etc/firebird/3.0
FB_SYSTEM_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

fbserver_free_port() {
    local port
    for port in $(shuf -i 20000-29999 -n 50); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    echo "No free port found for the test Firebird server" >&2
    return 1
}

fbserver_make_root() {
    local root="$1" port="$2"
    mkdir -p "$root/lock" "$root/databases"
    sed -e 's/^[[:space:]]*RemoteBindAddress.*//' "$FB_CONF/firebird.conf" >"$root/firebird.conf"
    # The server and the isql below use the root's own security database;
    # without this line both would use the system's.
    printf 'RemoteBindAddress = 127.0.0.1\nRemoteServicePort = %s\nIpcName = ORBLEK_TEST_%s\nSecurityDatabase = %s\n' \
        "$port" "$port" "$root/security3.fdb" >>"$root/firebird.conf"
    # A small page cache per database, as the embedded engine of the run has
    # (scripts/testrun.sh): the server opens a fresh book for nearly every
    # test, and allocating and clearing the machine's default cache each
    # time was a tenth of its processor time.
    echo 'DefaultDbCachePages = 256' >>"$root/firebird.conf"
    printf 'security.db = %s/security3.fdb\n{\n\tRemoteAccess = false\n}\n' "$root" >"$root/databases.conf"
    ln -s "$FB_CONF/plugins.conf" "$FB_CONF/fbintl.conf" "$root/"
    ln -s "$FB_LIB/firebird.msg" "$FB_LIB/intl" "$FB_LIB/plugins" "$FB_LIB/UDF" "$root/"
    cp "$FB_SYSTEM_SECURITY_DB" "$root/security3.fdb"
    # The copy is opened here through the embedded engine, under the private
    # root, so the system's security database is never touched.
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
        "$ORBLEK_TEST_FB_PASSWORD" |
        FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null
    chown -R firebird:firebird "$root"
    chmod 0770 "$root" "$root/databases"
}

fbserver_start() {
    local port root i
    port="$(fbserver_free_port)"
    root="$(mktemp -d "${ORBLEK_TEST_BASE:-/tmp}/orblek-fbserver-XXXXXX")"
    ORBLEK_TEST_FB_PASSWORD="$(openssl rand -hex 12)"
    fbserver_make_root "$root" "$port"
    setpriv --reuid=firebird --regid=firebird --init-groups \
        env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root" \
        /usr/sbin/firebird >"$root/server.out" 2>&1 &
    ORBLEK_TEST_FB_PID=$!
    ORBLEK_TEST_FB_ROOT="$root"
    for i in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
        if ! kill -0 "$ORBLEK_TEST_FB_PID" 2>/dev/null; then
            echo "The test Firebird server did not start:" >&2
            cat "$root/server.out" >&2
            return 1
        fi
        sleep 0.1
    done
    export ORBLEK_TEST_FB_SERVER="127.0.0.1/$port"
    export ORBLEK_TEST_FB_DIR="$root/databases"
    export ORBLEK_TEST_FB_PASSWORD
    echo "Test Firebird server started on $ORBLEK_TEST_FB_SERVER (process $ORBLEK_TEST_FB_PID, root $root)"
}

fbserver_stop() {
    local i
    if [[ -n "${ORBLEK_TEST_FB_PID:-}" ]] && kill -0 "$ORBLEK_TEST_FB_PID" 2>/dev/null; then
        kill -TERM "$ORBLEK_TEST_FB_PID" 2>/dev/null || true
        for i in $(seq 1 100); do
            kill -0 "$ORBLEK_TEST_FB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$ORBLEK_TEST_FB_PID" 2>/dev/null || true
    fi
    if [[ -n "${ORBLEK_TEST_FB_ROOT:-}" && -d "$ORBLEK_TEST_FB_ROOT" ]]; then
        rm -rf "$ORBLEK_TEST_FB_ROOT"
    fi
}
