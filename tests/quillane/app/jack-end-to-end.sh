#!/usr/bin/env bash
# Runs the end-to-end tests of the application against a JACK server of its own
# with the dummy back end (no sound card needed), then stops that server.
# The application binary is also started on that server and ended with
# SIGTERM, as a logout or a plain kill ends it. The gtest suite's last test
# kills the server itself.
# Usage: jack-end-to-end.sh <quillane_app_tests> <quillane_first_run> <Quillane> <x11_atoms_holder>
set -u
tests=${1:?test executable}
first_run=${2:?quillane_first_run}
app=${3:?Quillane}
holder=${4:?atoms holder}

work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-jack-XXXXXX")
jack_pid=
app_pid=
holder_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
    fi
    # What a client left of a server that went under it.
    rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER}"_*
    rm -rf "$work"
}
trap cleanup EXIT

export JACK_DEFAULT_SERVER="olv-quillane-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!

ready=0
for _ in $(seq 100); do
    if jack_lsp > /dev/null 2>&1; then ready=1; break; fi
    kill -0 "$jack_pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$ready" -ne 1 ]; then
    echo "FAIL: the JACK server did not answer within 10 s"
    cat "$work/jackd.log"
    exit 1
fi

# The demo the application's first run writes, here in a folder of this run.
mkdir -p "$work/home"
HOME="$work/home" "$first_run" "$work/quillane-demo.wav" || exit 1
rm -rf "$work/home"

# SIGTERM: the application quits as on Ctrl-C, and its settings are written.
mkdir -p "$work/app-home"
"$holder" > "$work/holder.out" &
holder_pid=$!
for _ in $(seq 100); do grep -q ready "$work/holder.out" 2>/dev/null && break; sleep 0.1; done
HOME="$work/app-home" "$app" > "$work/app.log" 2>&1 &
app_pid=$!
sleep 3
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the application did not stay up for 3 s"; cat "$work/app.log"; exit 1
fi
kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the application did not quit within 10 s of SIGTERM"; exit 1
fi
wait "$app_pid"
status=$?
app_pid=
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status after SIGTERM"; cat "$work/app.log"; exit 1
fi
settings="$work/app-home/.config/Olv/Olv Quillane.settings"
# Only the application writes the effect's state.
if ! grep -q 'name="filterState"' "$settings" 2>/dev/null; then
    echo "FAIL: no settings written at $settings after SIGTERM"; cat "$work/app.log"; exit 1
fi
echo "PASS: SIGTERM wrote the settings"

QUILLANE_E2E_DEMO="$work/quillane-demo.wav" QUILLANE_E2E_JACK_PID="$jack_pid" \
    "$tests" --gtest_filter='QuillaneJackEndToEnd.*'
