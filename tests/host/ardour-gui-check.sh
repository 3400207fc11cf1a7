#!/usr/bin/env bash
# Both plug-ins in Ardour's GUI, the way a musician meets them: a session with
# Nuvolet (VST3) and Tambrel (VST 2) on two tracks, Ardour on its own dummy audio
# back end, its own X server and a window manager. Clicks a Tambrel preset cell,
# opens and closes each editor many times, saves, quits, and opens the session
# again.
#
# Not on a JACK server: Ardour 7.3 sends JACK requests from more than one thread
# over the one socket libjack gives a client, and now and then two of them
# interleave there (its time-base request and a port property's, as it loads a
# session). jackd then reads garbage, drops Ardour as a broken client, and
# Ardour's audio engine is gone: "The current operation is not possible because
# of an error communicating with the audio hardware" at the next double-click.
# A busy machine makes that likely, and no client time-out changes it.
# Usage: ardour-gui-check.sh <folder of Olv Nuvolet.vst3> <folder of the Tambrel .so> [cycles]
# Exits 0 on success, 77 when Ardour or a tool it needs is missing, 1 on failure.
set -uo pipefail

vst3_dir=${1:?folder of the VST3 bundle}
vst2_dir=${2:?folder of the VST 2 .so}
cycles=${3:-30}

for tool in ardour ardour7-lua Xvfb openbox xdotool xwininfo xprop; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
scanner_dir=/usr/lib/ardour7
[ -d "$scanner_dir" ] || { echo "no $scanner_dir: skipped"; exit 77; }
vst2_so=$(find "$vst2_dir" -maxdepth 1 -name '*.so' | head -n 1)
if [ ! -d "$vst3_dir/Olv Nuvolet.vst3" ] || [ -z "$vst2_so" ]; then
    echo "no plug-ins in $vst3_dir / $vst2_dir"
    exit 1
fi

scratch=$(mktemp -d /tmp/olv-ardour-gui.XXXXXX)
snapshots=${OLV_SNAPSHOT_DIR:-$PWD/snapshots}
mkdir -p "$snapshots"
pids=()
cleanup() {
    # Ardour first, then the window manager, then the display.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null
        for _ in $(seq 1 50); do kill -0 "${pids[i]}" 2> /dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2> /dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home"
mkdir -p "$HOME/.config/ardour7"

# A picture of the screen for a human, where scrot is there to take it.
snapshot() { command -v scrot > /dev/null && scrot -o "$snapshots/$1.png" 2> /dev/null; }

fail() {
    echo "FAIL: $*"
    snapshot ardour-gui-failure
    [ -f "$scratch/ardour.log" ] && grep -vE '^\s*$|ALSA lib' "$scratch/ardour.log" | tail -n 40
    exit 1
}

# Waits up to $1 seconds for a visible window whose name matches $2; prints its id.
window_named() {
    local deadline=$((SECONDS + $1)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "$2" 2> /dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# What the desktop and Ardour were doing when a window did not come or go: the
# active window, and where each of Ardour's threads stood (when gdb is there).
describe_ardour() {
    echo "active window: $(xdotool getactivewindow getwindowname 2> /dev/null)"
    command -v gdb > /dev/null || return 0
    timeout 120 gdb -p "$ardour_pid" -batch -ex 'thread apply all bt 20' 2> /dev/null | grep -E '^Thread|^#' | head -n 400
}

# True while window $1 is mapped and viewable.
window_shown() { xwininfo -id "$1" 2> /dev/null | grep -q 'IsViewable'; }

ardour_alive() { kill -0 "$ardour_pid" 2> /dev/null; }

# The client area's top-left corner of window $1, as "x y".
window_origin() {
    xdotool getwindowgeometry "$1" | awk '/Position:/ { split($2, p, ","); print p[1], p[2] }'
}

# Clicks ($3 times) at offset $4,$5 inside window $1's client area named $2.
click_in() {
    local origin
    origin=$(window_origin "$1") || fail "no geometry for $2"
    set -- "$1" "$2" "$3" $(( ${origin% *} + $4 )) $(( ${origin#* } + $5 ))
    # --sync waits until the pointer has moved, and polls for 15 s when it rests
    # at the target already: one pixel beside it first, so that there is always
    # a move to wait for and the check's own time-outs measure the host.
    xdotool mousemove "$(($4 + 1))" "$5" mousemove --sync "$4" "$5" click --repeat "$3" --delay 20 1
}

# --- the display and its window manager. A server that resets when its last
# client leaves drops a client that connects meanwhile: a probe of the display
# (ours below, or another program's) then leaves openbox without a display.
display_fd="$scratch/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3> "$display_fd" > "$scratch/xvfb.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 60))
while [ ! -s "$display_fd" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
[ -s "$display_fd" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$display_fd")"
until xprop -root > /dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { cat "$scratch/xvfb.log"; fail "the X server does not answer"; }
    sleep 0.1
done
openbox > "$scratch/openbox.log" 2>&1 &
pids+=($!)
# The manager is at work once it names itself on the root window. Without it no
# key below closes a window and Ardour's windows stand unframed: every later
# step would fail for a reason the log does not say.
deadline=$((SECONDS + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
    if ! kill -0 "${pids[-1]}" 2> /dev/null || [ $SECONDS -ge $deadline ]; then
        cat "$scratch/openbox.log"
        fail "openbox did not start"
    fi
    sleep 0.1
done

# --- Ardour's settings: its dummy back end as the engine (Ardour hides it
# unless told), our build folders as plug-in paths.
# The marker file tells Ardour this is not its first run. GTK's double-click
# time is long enough that a busy machine cannot split xdotool's two clicks; a
# click elsewhere before each double-click keeps two of them from joining.
touch "$HOME/.config/ardour7/.a7"
echo 'gtk-double-click-time = 2000' > "$HOME/.gtkrc-2.0"
cat > "$HOME/.config/ardour7/config" << XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-vst3" value="$vst3_dir"/>
    <Option name="plugin-path-lxvst" value="$vst2_dir"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000"
               buffer-size="256" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output=""
               active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

echo "== scanners"
LD_LIBRARY_PATH="$scanner_dir" timeout 120 "$scanner_dir/ardour-vst3-scanner" -f "$vst3_dir/Olv Nuvolet.vst3" \
    > "$scratch/scan.log" 2>&1 || { cat "$scratch/scan.log"; fail "the VST3 scanner could not load Nuvolet"; }
LD_LIBRARY_PATH="$scanner_dir" timeout 120 "$scanner_dir/ardour-vst-scanner" -f "$vst2_so" \
    >> "$scratch/scan.log" 2>&1 || { cat "$scratch/scan.log"; fail "the VST scanner could not load Tambrel"; }

echo "== session"
session="$scratch/sess"
cat > "$scratch/make.lua" << LUA
local be = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (be, "no dummy back end")
local s = create_session ("$session", "gui", 48000)
assert (s, "no session")
function add (track, name, kind)
  local t = s:new_audio_track (2, 2, nil, 1, track, ARDOUR.PresentationInfo.max_order,
                               ARDOUR.TrackMode.Normal, true, false):front ()
  local p = ARDOUR.LuaAPI.new_plugin (s, name, kind, "")
  assert (not p:isnil (), "plug-in not found: " .. name)
  t:add_processor_by_index (p, 0, nil, true)
end
add ("Nuvolet", "Olv Nuvolet", ARDOUR.PluginType.VST3)
add ("Tambrel", "Olv Tambrel", ARDOUR.PluginType.LXVST)
s:save_state ("", false, false, false, false, false)
print ("SESSION-MADE")
close_session ()
LUA
timeout 120 ardour7-lua "$scratch/make.lua" > "$scratch/make.log" 2>&1
grep -q SESSION-MADE "$scratch/make.log" || { tail -n 20 "$scratch/make.log"; fail "no session"; }
# The session opens with the mixer in front, as it does once saved so. A key
# that switches to it may come before Ardour takes keys, on a busy machine, and
# the double-clicks then land on the editor's timeline.
cat > "$session/instant.xml" << XML
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="0" y="0" w="1348" h="713" current-tab="mixer"/>
</instant>
XML

# Starts the GUI on the session and waits for its main window; Ardour's note that
# locked memory is limited comes up first on machines that limit it.
start_ardour() {
    ardour -n -a "$session/gui.ardour" > "$scratch/ardour.log" 2>&1 &
    ardour_pid=$!
    pids+=("$ardour_pid")
    local deadline=$((SECONDS + 120)) id
    while [ $SECONDS -lt $deadline ]; do
        ardour_alive || fail "Ardour ended while it loaded the session"
        main=$(xdotool search --onlyvisible --name '^gui - Ardour$' 2> /dev/null | head -n 1)
        for id in $(xdotool search --onlyvisible --class ardour 2> /dev/null); do
            [ -z "$(xdotool getwindowname "$id" 2> /dev/null)" ] && xdotool windowactivate --sync "$id" key Return
        done
        [ -n "$main" ] && break
        sleep 0.5
    done
    [ -n "$main" ] || fail "no Ardour window with the session"
    xdotool windowmove --sync "$main" 0 0
}

# The mixer strips' first processors, as offsets in the main window (Ardour's
# mixer layout on a fresh configuration).
nuvolet_processor=(330 194)
tambrel_processor=(453 194)
# An empty part of the mixer's strip pane, where a single click does nothing.
neutral_spot=(850 600)
nuvolet_window='^Nuvolet: Olv Nuvolet'
tambrel_window='^Tambrel: Olv Tambrel'

# Opens the editor whose window is named $1 by double-clicking processor $2 $3;
# sets editor to its window. A double-click that Ardour did not take is given
# again: the mixer may not be shown yet on a busy machine, and now and then
# Ardour leaves Tambrel's window hidden at the first double-click after the
# window manager closed it (Ardour idle, the window there and unmapped).
open_editor() {
    local deadline=$((SECONDS + 120))
    editor=
    while [ -z "$editor" ] && [ $SECONDS -lt $deadline ]; do
        ardour_alive || fail "Ardour is gone before the editor ($1) opens"
        click_in "$main" mixer 1 "${neutral_spot[@]}"
        click_in "$main" mixer 2 "$2" "$3"
        editor=$(window_named 20 "$1") || echo "no editor ($1) 20 s after the double-click"
    done
    [ -n "$editor" ] || { describe_ardour; fail "the editor ($1) did not open"; }
    # Away from the mixer strips, so that the other processor stays in reach.
    xdotool windowmove --sync "$editor" 700 300
}

# Closes window $1 (named $2) as its title bar's close button does: the window
# manager asks the window to close.
close_editor() {
    local deadline
    xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4
    deadline=$((SECONDS + 60))
    while window_shown "$1" && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    window_shown "$1" && { describe_ardour; fail "the editor ($2) did not close"; }
    ardour_alive || fail "Ardour ended when the editor ($2) closed"
}

echo "== Ardour"
start_ardour
snapshot ardour-gui-mixer

echo "== Tambrel preset cell"
open_editor "$tambrel_window" "${tambrel_processor[@]}"
tambrel=$editor
# Preset cell 15 of the editor's grid holds a factory preset.
click_in "$tambrel" "Tambrel editor" 1 506 123
sleep 2
ardour_alive || fail "Ardour ended after a click on Tambrel's preset cell"
snapshot ardour-gui-tambrel
close_editor "$tambrel" "$tambrel_window"

echo "== $cycles editor cycles each"
for i in $(seq 1 "$cycles"); do
    echo "cycle $i"
    open_editor "$nuvolet_window" "${nuvolet_processor[@]}"
    nuvolet=$editor
    # A click inside each editor before it closes, as a user's would be: the
    # X error that ends Ardour when an editor closes came in runs with them.
    click_in "$nuvolet" "Nuvolet editor" 1 52 389
    close_editor "$nuvolet" "$nuvolet_window"
    open_editor "$tambrel_window" "${tambrel_processor[@]}"
    tambrel=$editor
    click_in "$tambrel" "Tambrel editor" 1 30 300
    # Every third cycle both editors are open together.
    if [ $((i % 3)) -eq 0 ]; then
        open_editor "$nuvolet_window" "${nuvolet_processor[@]}"
        nuvolet=$editor
        close_editor "$nuvolet" "$nuvolet_window"
    fi
    close_editor "$tambrel" "$tambrel_window"
    ardour_alive || fail "Ardour ended at editor cycle $i"
done
sleep 2
ardour_alive || fail "Ardour ended after the editor cycles"

echo "== save and quit"
before=$(stat -c %.9Y "$session/gui.ardour")
xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+s
deadline=$((SECONDS + 60))
while [ "$(stat -c %.9Y "$session/gui.ardour")" = "$before" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
[ "$(stat -c %.9Y "$session/gui.ardour")" != "$before" ] || fail "the session was not saved"
ardour_alive || fail "Ardour ended while it saved"
xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+q
deadline=$((SECONDS + 120))
while ardour_alive && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
ardour_alive && fail "Ardour did not quit"
wait "$ardour_pid"
status=$?
[ $status -eq 0 ] || fail "Ardour quit with status $status"

echo "== reload"
start_ardour
open_editor "$nuvolet_window" "${nuvolet_processor[@]}"
close_editor "$editor" "$nuvolet_window"
open_editor "$tambrel_window" "${tambrel_processor[@]}"
close_editor "$editor" "$tambrel_window"
snapshot ardour-gui-reloaded
ardour_alive || fail "Ardour ended after the reload"
echo "PASS"
