#!/usr/bin/env bash
# The Quillane player's CPU while it sits stopped with its window shown, as a
# user leaves it: on a display of its own (Xvfb, no window manager), audio on a
# JACK server of its own with the dummy back end, the demo loaded and stopped.
# After a settling time it reads the process's CPU time (/proc) over a window
# and prints it as a percentage of one core, per thread too, with the machine's
# load average at the start and the end (the machine is shared: read the figure
# against it).
# With OLV_IDLE_CPU_PERF=<file>, perf records the process (call graphs) over the
# same window, for finding where the time goes. With OLV_IDLE_CPU_INNER=1 it runs
# on the display DISPLAY names instead of an Xvfb of its own: Xvfb reports no
# refresh rate, and JUCE then ticks each window at 100 Hz, where a 60 Hz screen
# (an Xorg server with the dummy driver and a window manager, say) gets 60 Hz.
# Usage: player-idle-cpu.sh <build dir> [seconds, default 30] [settle seconds, default 8]
set -u
build=${1:?build directory}
seconds=${2:-30}
settle=${3:-8}

if [ -z "${OLV_IDLE_CPU_INNER:-}" ]; then
    OLV_IDLE_CPU_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

. "$(dirname "$0")/player-session.sh"
player_session "$build" idle 0
HOME="$work/home" "$app" > "$work/app.log" 2>&1 &
app_pid=$!
sleep "$settle"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the player did not stay up" >&2
    cat "$work/app.log" >&2
    exit 1
fi

# Each JUCE window ticks at the display's refresh rate, shown or not: list them.
if [ -n "${OLV_IDLE_CPU_WINDOWS:-}" ] && command -v xwininfo > /dev/null 2>&1; then
    xwininfo -root -children | grep -E '^ +0x' | sed 's/^/  window /'
fi
ticks=$(getconf CLK_TCK)
# utime + stime of a /proc stat line (fields 14 and 15, after the name in parentheses).
cpu_of() { sed -e 's/^.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'; }
# Voluntary context switches: how often a thread woke up to do something.
switches_of() { awk '/^voluntary_ctxt_switches/ { print $2 }' "$1" 2>/dev/null; }
declare -A before names wakes
for task in /proc/"$app_pid"/task/*; do
    id=${task##*/}
    before[$id]=$(cpu_of "$task/stat")
    wakes[$id]=$(switches_of "$task/status")
    names[$id]=$(cat "$task/comm" 2>/dev/null)
    [ "$id" = "$app_pid" ] && names[$id]="(message thread)"
done
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
total_before=$(cpu_of /proc/"$app_pid"/stat)
if [ -n "${OLV_IDLE_CPU_PERF:-}" ]; then
    perf record -q ${OLV_IDLE_CPU_PERF_OPTIONS:--g} -o "$OLV_IDLE_CPU_PERF" -p "$app_pid" -- sleep "$seconds" > /dev/null 2>&1
else
    sleep "$seconds"
fi
total_after=$(cpu_of /proc/"$app_pid"/stat)
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Quillane player, stopped, window shown, over $seconds s:"
for task in /proc/"$app_pid"/task/*; do
    id=${task##*/}
    after=$(cpu_of "$task/stat")
    [ -n "$after" ] || continue
    start=${before[$id]:-0}
    woke=$(switches_of "$task/status")
    awk -v a="$after" -v b="$start" -v t="$ticks" -v s="$seconds" -v n="${names[$id]:-$(cat "$task/comm")}" \
        -v w="$woke" -v w0="${wakes[$id]:-0}" \
        'BEGIN { p = 100 * (a - b) / t / s; r = (w - w0) / s
                 if (p > 0 || r >= 1) printf "  thread %-16s %6.2f %%  %7.1f wake-ups/s\n", n, p, r }'
done
awk -v a="$total_after" -v b="$total_before" -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "cpu_percent_of_one_core %.2f\n", 100 * (a - b) / t / s }'
echo "load_average start $load_start end $load_end ($(nproc) cores)"
