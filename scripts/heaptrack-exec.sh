#!/usr/bin/env bash
# Runs a program with heaptrack's collector (Debian package heaptrack)
# preloaded, its raw record written to ORBLEK_HEAPTRACK_RAW, and execs it,
# so that whoever started it (a road's driver, which ends the program when
# the walk is done) still holds the program itself. Interpreted afterwards:
#   ORBLEK_HEAPTRACK_RAW=/tmp/roads.raw ORBLEK_ROAD_WRAPPER="$PWD/scripts/heaptrack-exec.sh" \
#       build/bench/app/bench_memory_roads 5 8 report
#   /usr/lib/heaptrack/libexec/heaptrack_interpret </tmp/roads.raw | zstd >/tmp/roads-8.zst
#   scripts/heap-growth.py /tmp/roads-2.zst /tmp/roads-8.zst
set -euo pipefail
: "${ORBLEK_HEAPTRACK_RAW:?names the file of the raw record}"
export LD_PRELOAD="/usr/lib/heaptrack/libheaptrack_preload.so${LD_PRELOAD:+:$LD_PRELOAD}"
export DUMP_HEAPTRACK_OUTPUT="$ORBLEK_HEAPTRACK_RAW"
exec "$@"
