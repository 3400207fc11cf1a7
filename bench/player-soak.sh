#!/usr/bin/env bash
# The player's sound path on a busy machine: BM_PlayerSoak (olv_player_bench)
# plays a 44.1 kHz file for a 48 kHz device through Quillane for <seconds>
# from a thread paced in real time at a JACK client's SCHED_FIFO 5 (the reader
# and the effect's worker as the player starts them), pinned to <cores>, while six
# busy loops of other processes run on the same cores; it counts the gaps in
# the output taken in process (target: 0), and the times a thread above the
# device thread took its core ("device_preempted", target 0: on one core, as
# with <cores> = 2, a helper at or above the device thread shows there at
# once). Prints the load average before and after: the machine may be shared.
# Not part of `make test`.
# Usage: player-soak.sh <build dir> [seconds, default 300] [cores, default 2,3]
set -u
build=${1:?build directory}
seconds=${2:-300}
cores=${3:-2,3}
bench="$build/bench/olv_player_bench"
[ -x "$bench" ] || { echo "missing: build olv_player_bench in $build" >&2; exit 2; }

loops=()
stop_loops() {
    for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null; done
}
trap stop_loops EXIT
for _ in 1 2 3 4 5 6; do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    loops+=($!)
done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores; $seconds s"
OLV_SOAK_SECONDS="$seconds" taskset -c "$cores" "$bench" --benchmark_filter=BM_PlayerSoak
status=$?
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
