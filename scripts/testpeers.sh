#!/usr/bin/env bash
# Starts and stops the network peers of the tests (tests/peers/test_peers.py):
# SMTP servers with STARTTLS, with implicit TLS and without TLS, and an HTTPS
# server, all on 127.0.0.1 on free ports, with a certificate authority and a
# server certificate made for this run by openssl. Stopped by process id.
#   source scripts/testpeers.sh; testpeers_start; ...; testpeers_stop
# Exports ORBLEK_TEST_PEER_CA (the authority the tests trust),
# ORBLEK_TEST_SMTP_STARTTLS, ORBLEK_TEST_SMTP_IMPLICIT, ORBLEK_TEST_SMTP_PLAIN
# ("127.0.0.1:<port>"), ORBLEK_TEST_SMTP_USER, ORBLEK_TEST_SMTP_PASSWORD,
# ORBLEK_TEST_HTTPS ("https://127.0.0.1:<port>/"), ORBLEK_TEST_PEER_DIR (the
# peers' folder: mail/ and auth/ hold what they received, www/ what HTTPS serves).
TESTPEERS_SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/peers/test_peers.py"

testpeers_make_certificates() {
    local dir="$1"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=ORBLEK test authority" \
        -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
        -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$dir/server.ext"
    openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial \
        -days 2 -extfile "$dir/server.ext" -out "$dir/server.crt" 2>/dev/null
}

testpeers_start() {
    local dir i name value
    dir="$(mktemp -d /tmp/orblek-peers-XXXXXX)"
    ORBLEK_TEST_PEER_ROOT="$dir"
    testpeers_make_certificates "$dir"
    export ORBLEK_TEST_SMTP_USER="orblek-test@127.0.0.1"
    ORBLEK_TEST_SMTP_PASSWORD="$(openssl rand -hex 12)"
    export ORBLEK_TEST_SMTP_PASSWORD
    /usr/bin/python3 "$TESTPEERS_SCRIPT" "$dir" >"$dir/peers.out" 2>&1 &
    ORBLEK_TEST_PEERS_PID=$!
    for i in $(seq 1 100); do
        [[ -f "$dir/ready" ]] && break
        if ! kill -0 "$ORBLEK_TEST_PEERS_PID" 2>/dev/null; then
            echo "The test network peers did not start:" >&2
            cat "$dir/peers.out" >&2
            return 1
        fi
        sleep 0.1
    done
    if [[ ! -f "$dir/ready" ]]; then
        echo "The test network peers did not get ready in time" >&2
        return 1
    fi
    while IFS='=' read -r name value; do
        export "ORBLEK_TEST_$name=$value"
    done <"$dir/ready"
    export ORBLEK_TEST_PEER_CA="$dir/ca.crt"
    export ORBLEK_TEST_PEER_DIR="$dir"
    echo "Test network peers started (process $ORBLEK_TEST_PEERS_PID, folder $dir)"
}

testpeers_stop() {
    local i
    if [[ -n "${ORBLEK_TEST_PEERS_PID:-}" ]] && kill -0 "$ORBLEK_TEST_PEERS_PID" 2>/dev/null; then
        kill -TERM "$ORBLEK_TEST_PEERS_PID" 2>/dev/null || true
        for i in $(seq 1 50); do
            kill -0 "$ORBLEK_TEST_PEERS_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$ORBLEK_TEST_PEERS_PID" 2>/dev/null || true
    fi
    if [[ -n "${ORBLEK_TEST_PEER_ROOT:-}" && -d "$ORBLEK_TEST_PEER_ROOT" ]]; then
        rm -rf "$ORBLEK_TEST_PEER_ROOT"
    fi
}
