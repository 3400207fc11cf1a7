#!/usr/bin/env bash
# Who preempts the player's audio thread: the Quillane player playing the demo
# looped on a JACK server of its own that runs in real time, as jackd does by
# default (the server at SCHED_FIFO 10, its clients' process threads at 5), the
# whole player on one core so that its threads share it. Over <seconds> of play
# perf records every context switch on that core (sched:sched_switch); a switch
# away from the process thread while it could still run is a preemption, and
# the thread switched to is what preempted it. Prints the threads' scheduling
# (as ps -L shows it) and the preemptions by thread name; without perf, only
# the process thread's nonvoluntary context switches (/proc) are counted.
# Not part of `make test`.
# Usage: player-preemptions.sh <build dir> [seconds, default 60] [core, default 2]
set -u
build=${1:?build directory}
seconds=${2:-60}
core=${3:-2}

if [ -z "${OLV_PREEMPTIONS_INNER:-}" ]; then
    OLV_PREEMPTIONS_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

command -v xdotool > /dev/null || { echo "missing: xdotool" >&2; exit 2; }

. "$(dirname "$0")/player-session.sh"
player_session "$build" preempt 1
HOME="$work/home" taskset -c "$core" "$app" > "$work/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^Olv Quillane" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the player's window did not show" >&2; cat "$work/app.log" >&2; exit 1; }
sleep 3
# Loop on, then play: the strip's keys.
xdotool key --window "$window" l
sleep 0.3
xdotool key --window "$window" space
sleep 2
# The process thread: the player's thread at the client's real-time priority.
ps -L -o tid=,cls=,rtprio=,ni=,comm= -p "$app_pid" > "$work/threads"
audio=$(awk '$2 == "FF" && $3 == 5 { print $1; exit }' "$work/threads")
echo "Quillane player playing on a real-time JACK server, one core ($core), over $seconds s:"
echo "  threads (tid, class, rtprio, nice, name):"
sed 's/^/    /' "$work/threads"
if [ -z "$audio" ]; then
    echo "no process thread at SCHED_FIFO 5 (the server got no real time?)" >&2
    exit 1
fi
involuntary() { awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "/proc/$app_pid/task/$audio/status"; }
# utime + stime of a thread, in clock ticks: a playing player's worker and reader work.
cpu_of() { sed -e 's/^.*) //' "/proc/$app_pid/task/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
declare -A cpu_before
for tid in $(awk '{ print $1 }' "$work/threads"); do cpu_before[$tid]=$(cpu_of "$tid"); done
before=$(involuntary)
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
traced=0
if command -v perf > /dev/null && perf record -q -e sched:sched_switch -C "$core" -o "$work/perf.data" -- sleep "$seconds" \
    > /dev/null 2>&1; then
    traced=1
else
    sleep "$seconds"
fi
after=$(involuntary)
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
ticks=$(getconf CLK_TCK)
echo "  CPU of each thread over the window (a playing player's worker and reader work):"
while read -r tid cls prio nice name; do
    awk -v a="$(cpu_of "$tid")" -v b="${cpu_before[$tid]:-0}" -v t="$ticks" -v s="$seconds" -v n="$name" -v id="$tid" \
        'BEGIN { printf "    %-7s %-16s %6.2f %%\n", id, n, 100 * (a - b) / t / s }'
done < "$work/threads"
echo "  process thread $audio: $((after - before)) nonvoluntary context switches"
if [ "$traced" = 1 ]; then
    perf script -i "$work/perf.data" -F trace 2> /dev/null | awk -v tid="$audio" '
        { prev = ""; state = ""; next_comm = ""
          for (i = 1; i <= NF; ++i) {
              if ($i ~ /^prev_pid=/) prev = substr($i, 10)
              if ($i ~ /^prev_state=/) state = substr($i, 12)
              if ($i ~ /^next_comm=/) next_comm = substr($i, 11)
          }
          if (prev == tid) { ++switches; if (state ~ /^R/) { ++preempted; by[next_comm]++ } } }
        END { printf "  traced: %d switches away from it, %d of them preemptions\n", switches, preempted
              for (n in by) printf "    by %-16s %d\n", n, by[n] }'
fi
echo "load_average start $load_start end $load_end ($(nproc) cores)"
