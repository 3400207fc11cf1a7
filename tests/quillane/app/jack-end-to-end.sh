#!/usr/bin/env bash
# Runs the end-to-end tests of the application against a JACK server of its own
# with the dummy back end (no sound card needed), then stops that server.
# Usage: jack-end-to-end.sh <quillane_app_tests> <quillane_first_run>
set -u
tests=${1:?test executable}
first_run=${2:?quillane_first_run}

work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-jack-XXXXXX")
jack_pid=
cleanup() {
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
    fi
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

QUILLANE_E2E_DEMO="$work/quillane-demo.wav" "$tests" --gtest_filter='QuillaneJackEndToEnd.*'
