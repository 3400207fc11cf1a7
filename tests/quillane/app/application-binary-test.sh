#!/usr/bin/env bash
# The application as `make run` starts it, on a machine with no audio server:
# scripts/start.sh writes and seeds the demo, the application stays up, quits on
# SIGINT with status 0 and writes settings that name the demo with its loop; a
# second start ends on SIGHUP (a logout) the same way. Without a display both
# start.sh and the application itself say so in one line and fail. Settings
# that cannot be written make the first run fail and the player say so once.
# Usage: application-binary-test.sh <source root> <build folder> <x11_atoms_holder>
set -u
src=${1:?source root}
build=${2:?build folder}
holder=${3:?atoms holder}

home=$(mktemp -d "${TMPDIR:-/tmp}/quillane-app-XXXXXX")
holder_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$home/app.log" ] && sed 's/^/  app: /' "$home/app.log"; exit 1; }

export HOME="$home" JACK_NO_START_SERVER=1

# On a bare X server the application's first window needs the window-manager
# atoms; the holder makes them and keeps them alive.
"$holder" > "$home/holder.out" &
holder_pid=$!
for _ in $(seq 100); do grep -q ready "$home/holder.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$home/holder.out" || fail "the atoms holder did not start"

# No display: one line on stderr and status 1, from the script and from the application.
app=$(find "$build" -path '*Quillane_artefacts/*' -type f -name Quillane -perm -u+x | head -n 1)
[ -n "$app" ] || fail "no application built under $build"
for display in unset ":987"; do
    for how in script application; do
        if [ "$how" = script ]; then run=("$src/scripts/start.sh" "$build"); else run=("$app"); fi
        if [ "$display" = unset ]; then
            env -u DISPLAY "${run[@]}" > "$home/out.log" 2> "$home/err.log"
        else
            DISPLAY="$display" "${run[@]}" > "$home/out.log" 2> "$home/err.log"
        fi
        status=$?
        [ "$status" -eq 1 ] || fail "$how with DISPLAY $display: status $status, not 1: $(cat "$home/err.log")"
        [ "$(wc -l < "$home/err.log")" -eq 1 ] && grep -q "^Olv Quillane needs an X display: " "$home/err.log" ||
            fail "$how with DISPLAY $display: not the one line: $(cat "$home/err.log")"
    done
done

# What the README and the start script promise of the first start is what happens.
grep -q "opens it looped" "$src/README.md" && fail "the README says the demo opens looped; it opens with looping off"
grep -q "loaded and looped" "$src/scripts/start.sh" && fail "start.sh says the demo is looped; it plays once"

# Waits until the player (not a script before its exec) catches SIGHUP and
# SIGINT: on a busy machine that can take longer than its window needs to show.
wait_for_signal_handlers() {
    for _ in $(seq 600); do
        caught=$(awk '/^SigCgt/ { print $2 }' "/proc/$1/status" 2>/dev/null)
        case "$(readlink "/proc/$1/exe" 2>/dev/null)" in
            */Quillane) [ -n "$caught" ] && [ $((16#$caught & 3)) -eq 3 ] && return ;;
        esac
        sleep 0.1
    done
}

# Sends the player the signal and waits up to 10 s for it to end; its exit status is then in $status.
end_with() {
    kill -"$1" "$app_pid"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "$2 did not quit within 10 s of SIG$1"
    wait "$app_pid"
    status=$?
    app_pid=
}

# Settings that cannot be written (here a ~/.config that is a file): the first
# run fails with a line on stderr, and the player says so once when it quits.
blocked="$home/blocked"
mkdir -p "$blocked"
touch "$blocked/.config"
HOME="$blocked" "$build/quillane_first_run" "$blocked/demo.wav" > /dev/null 2> "$home/err.log"
status=$?
[ "$status" -ne 0 ] || fail "the first run returned 0 without writing its settings"
grep -q "^quillane_first_run: could not write the settings " "$home/err.log" ||
    fail "the first run did not say it could not write the settings: $(cat "$home/err.log")"
HOME="$blocked" "$app" > "$home/app.log" 2> "$home/err.log" &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the application with unwritable settings did not stay up for 3 s"
wait_for_signal_handlers "$app_pid"
end_with INT "the application with unwritable settings"
told=$(grep -c "^Olv Quillane could not write its settings to " "$home/err.log")
[ "$told" -eq 1 ] || fail "the player said $told times that it could not write its settings: $(cat "$home/err.log")"

# The first run writes the demo again.
demo="$build/demo/quillane-demo.wav"
rm -f "$demo"
"$src/scripts/start.sh" "$build" > "$home/app.log" 2>&1 &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the application did not stay up for 3 s"

# 8 s of 16-bit stereo at 44.1 kHz, and a header.
size=$(stat -c %s "$demo" 2>/dev/null || echo 0)
[ "$size" -gt $((8 * 44100 * 4)) ] && [ "$size" -lt $((8 * 44100 * 4 + 1024)) ] || fail "no 8 s demo at $demo ($size bytes)"

end_with INT "the application"
[ "$status" -eq 0 ] || fail "exit status $status after SIGINT"

settings="$home/.config/Olv/Olv Quillane.settings"
[ -f "$settings" ] || fail "no settings written at $settings"
grep -qF "name=\"CurrentFiles\" val=\"$demo\"" "$settings" || fail "the settings do not name the demo: $(grep -E "CurrentFiles|Loop" "$settings")"
grep -qE 'name="BeginLoop" val="0(\.0*)?"' "$settings" || fail "no loop begin 0: $(grep -E "CurrentFiles|Loop" "$settings")"
grep -qE 'name="EndLoop" val="8(\.0*)?"' "$settings" || fail "no loop end 8: $(grep -E "CurrentFiles|Loop" "$settings")"

# A logout: SIGHUP ends it as SIGINT does, and the settings are written again.
rm -f "$settings"
"$src/scripts/start.sh" "$build" > "$home/app.log" 2>&1 &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the application did not stay up for 3 s at its second start"
wait_for_signal_handlers "$app_pid"
end_with HUP "the application"
[ "$status" -eq 0 ] || fail "exit status $status after SIGHUP"
# The first run seeds the file again; only the application writes the effect's state.
grep -q 'name="filterState"' "$settings" || fail "no settings written by the application after SIGHUP"
echo "PASS"
