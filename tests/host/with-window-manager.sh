#!/usr/bin/env bash
# Runs a command on an X server of its own with a window manager, as a desktop
# has: the manager frames each top-level window and destroys the frame when the
# window goes, which is what a host's editor windows meet on a user's desktop.
# Usage: with-window-manager.sh <command> [arguments]
# Exits with the command's status, or 77 when Xvfb or openbox is missing.
set -uo pipefail

for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done

scratch=$(mktemp -d /tmp/olv-wm.XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null
        wait "${pids[i]}" 2> /dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Without -noreset the server resets when a client that probed it leaves, and
# drops openbox if it is connecting just then.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3> "$scratch/display" > "$scratch/xvfb.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 60))
while [ ! -s "$scratch/display" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

openbox > "$scratch/openbox.log" 2>&1 &
pids+=($!)
# The manager is at work once it names itself on the root window.
deadline=$((SECONDS + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] || { cat "$scratch/openbox.log"; echo "openbox did not start"; exit 1; }
    sleep 0.1
done

"$@"
