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

app=$(find "$build" -path '*Quillane_artefacts/*' -type f -name Quillane -perm -u+x | head -n 1)
first_run="$build/quillane/app/quillane_first_run"
[ -x "$first_run" ] || first_run=$(find "$build" -type f -name quillane_first_run -perm -u+x | head -n 1)
holder=$(find "$build" -type f -name x11_atoms_holder -perm -u+x | head -n 1)
for tool in "$app" "$first_run" "$holder"; do
    if [ ! -x "$tool" ]; then
        echo "missing: build Quillane, quillane_first_run and x11_atoms_holder in $build" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-idle-XXXXXX")
jack_pid=
app_pid=
holder_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
    fi
    rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER}"_*
    rm -rf "$work"
}
trap cleanup EXIT

export JACK_DEFAULT_SERVER="olv-idle-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 100); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done

"$holder" > "$work/holder.out" &
holder_pid=$!
for _ in $(seq 100); do grep -q ready "$work/holder.out" 2>/dev/null && break; sleep 0.1; done

# A first start, as a new user's: the demo is loaded; the player does not play
# until asked.
mkdir -p "$work/home"
HOME="$work/home" "$first_run" "$work/quillane-demo.wav" > /dev/null || exit 1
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
