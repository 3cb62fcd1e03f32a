#!/usr/bin/env bash
# A private folder for one test run, in memory (tmpfs) when the machine has
# room there, else in the temporary folder: the tests' homes, temporary
# folders and books (TMPDIR), and a root of the embedded Firebird engine of
# their own (configuration, lock and temporary folders), so that no test run
# meets another's lock files and books cost no disk writes.
#   source scripts/testrun.sh; testrun_start; ...; testrun_stop
# Exports ORBLEK_TEST_BASE (where the run's folders are made; the test
# server's root goes there too), TMPDIR, FIREBIRD, FIREBIRD_LOCK, FIREBIRD_TMP.
TESTRUN_FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
TESTRUN_FB_CONF=/etc/firebird/3.0

# Memory when it has 2 GB free, else the temporary folder.
testrun_base() {
    local free
    if [[ -d /dev/shm && -w /dev/shm ]]; then
        free="$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)"
        if [[ "$free" =~ ^[0-9]+$ ]] && ((free > 2 * 1024 * 1024)); then
            echo /dev/shm
            return
        fi
    fi
    echo "${TMPDIR:-/tmp}"
}

# The engine's root: the machine's configuration with a smaller page cache
# per database (test books are small, and every attachment of a fresh book
# allocates and clears its cache), and the machine's plugins and messages.
testrun_make_engine_root() {
    local root="$1"
    mkdir -p "$root/lock" "$root/tmp"
    { grep -v '^[[:space:]]*#' "$TESTRUN_FB_CONF/firebird.conf" | grep -v '^[[:space:]]*$'
      echo 'DefaultDbCachePages = 256'; } >"$root/firebird.conf"
    ln -s "$TESTRUN_FB_CONF/plugins.conf" "$TESTRUN_FB_CONF/databases.conf" "$root/"
    ln -s "$TESTRUN_FB_LIB/firebird.msg" "$TESTRUN_FB_LIB/intl" "$TESTRUN_FB_LIB/plugins" "$TESTRUN_FB_LIB/UDF" \
        "$TESTRUN_FB_LIB/lib" "$root/"
}

testrun_start() {
    ORBLEK_TEST_BASE="$(testrun_base)"
    ORBLEK_TEST_RUN_DIR="$(mktemp -d "$ORBLEK_TEST_BASE/orblek-run-XXXXXX")"
    mkdir -p "$ORBLEK_TEST_RUN_DIR/tmp"
    testrun_make_engine_root "$ORBLEK_TEST_RUN_DIR/engine"
    export ORBLEK_TEST_BASE
    export TMPDIR="$ORBLEK_TEST_RUN_DIR/tmp"
    export FIREBIRD="$ORBLEK_TEST_RUN_DIR/engine"
    export FIREBIRD_LOCK="$ORBLEK_TEST_RUN_DIR/engine/lock"
    export FIREBIRD_TMP="$ORBLEK_TEST_RUN_DIR/engine/tmp"
    echo "Test run folder: $ORBLEK_TEST_RUN_DIR"
}

testrun_stop() {
    if [[ -n "${ORBLEK_TEST_RUN_DIR:-}" && -d "$ORBLEK_TEST_RUN_DIR" ]]; then
        rm -rf "$ORBLEK_TEST_RUN_DIR"
    fi
}
