#!/usr/bin/env bash
# Smoke test in a real host: Ardour, headless, on its "None (Dummy)" back end.
# Usage: ardour-smoke.sh VST3|LXVST <plug-in folder> <plug-in name> <parameter index> <value> [strict-stereo-bounce|strict-surround <channels>]
# Inserts the plug-in on a track, runs a few seconds of the back end's input, sets
# the parameter and reads it back. The index counts the parameters as Ardour lists
# them: only those the plug-in reports as automatable. With strict-stereo-bounce the
# track is a stereo one with strict I/O that records the back end's sine, and its
# bounce through the plug-in must carry sound on both channels. With strict-surround
# the track is a 5.1 one with strict I/O, and the first <channels> of its six
# outputs must carry sound. Exits 0 on success, 77 when Ardour is not installed
# (CTest counts that as skipped), 1 on any failure, a crash of Ardour included.
set -uo pipefail

kind=${1:?kind VST3 or LXVST}
folder=${2:?plug-in folder}
name=${3:?plug-in name}
index=${4:?parameter index}
value=${5:?parameter value}
mode=${6:-parameter}
sounding=${7:-6}

lua=$(command -v ardour7-lua || true)
scanner_dir=/usr/lib/ardour7
if [ -z "$lua" ] || [ ! -d "$scanner_dir" ]; then
    echo "Ardour (ardour7-lua) is not installed: skipped"
    exit 77
fi

case "$kind" in
    VST3)  plugin_type=7; scanner="$scanner_dir/ardour-vst3-scanner"; target="$folder/$name.vst3" ;;
    LXVST) plugin_type=4; scanner="$scanner_dir/ardour-vst-scanner"
           target=$(find "$folder" -maxdepth 1 -name '*.so' | head -n 1) ;;
    *) echo "unknown kind $kind"; exit 1 ;;
esac
if [ ! -e "$target" ]; then
    echo "no plug-in at $target"
    exit 1
fi

scratch=$(mktemp -d /tmp/olv-ardour.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"

# Ardour's headless session never scans: its scanner fills the cache first.
echo "== scanner"
if ! LD_LIBRARY_PATH="$scanner_dir" timeout 120 "$scanner" -f -v "$target" > "$scratch/scan.log" 2>&1; then
    cat "$scratch/scan.log"
    echo "FAIL: the scanner could not load $target"
    exit 1
fi
grep -iE "input|output|channel|name" "$scratch/scan.log" | head -n 20

# The strict-I/O case: Ardour asks the plug-in for as many outputs as the track
# has inputs. Five seconds of the back end's sine are recorded on the track, and
# its first four are bounced through the plug-in into a file per channel. Ardour
# 7.3's exporter would render the same, but it corrupts its own heap now and then,
# with no plug-in on any track as well (glibc then aborts it, during the export or
# while the session closes); a bounce runs the track's processors alone.
cat > "$scratch/bounce.lua" <<LUA
io.stdout:setvbuf ("line")
local be = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (be, "no dummy back end")
be:set_device_name ("Sine Wave")
be:set_buffer_size (256)
local s = create_session ("$scratch/sess", "smoke", 48000)
assert (s, "no session")
local t = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                             ARDOUR.TrackMode.Normal, true, false):front()
t:set_strict_io (true)
local p = ARDOUR.LuaAPI.new_plugin (s, "$name", $plugin_type, "")
assert (not p:isnil (), "plug-in not found: scanned, and on VST3_PATH / LXVST_PATH?")
t:add_processor_by_index (p, -1, nil, true)
local pi = p:to_insert ()
print ("inputs", pi:input_streams ():n_audio (), "outputs", pi:output_streams ():n_audio ())
-- Waits for a state, each within 30 seconds.
local function await (what, done)
    for _ = 1, 300 do
        if done () then return end
        sleep (0.1)
    end
    assert (false, "timed out waiting for " .. what)
end
t:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
s:maybe_enable_record (false)
s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
await ("five seconds recorded", function () return s:transport_sample () >= 5 * 48000 end)
s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
await ("the recorded region", function () return t:playlist ():region_list ():size () > 0 end)
local r = t:bounce_range (0, 4 * 48000, ARDOUR.InterThreadInfo (), p, true, "bounce")
assert (not r:isnil (), "the bounce failed")
print ("BOUNCE-OK")
close_session ()
LUA

# The 5.1 case: six track channels, two of them into the plug-in, six out. The
# track's meter holds each channel's highest peak of the last seconds.
cat > "$scratch/surround.lua" <<LUA
io.stdout:setvbuf ("line")
local be = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (be, "no dummy back end")
be:set_device_name ("Sine Wave")
be:set_buffer_size (256)
local s = create_session ("$scratch/sess", "smoke", 48000)
assert (s, "no session")
local t = s:new_audio_track (6, 6, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                             ARDOUR.TrackMode.Normal, true, false):front()
t:set_strict_io (true)
t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local p = ARDOUR.LuaAPI.new_plugin (s, "$name", $plugin_type, "")
assert (not p:isnil (), "plug-in not found: scanned, and on VST3_PATH / LXVST_PATH?")
t:add_processor_by_index (p, -1, nil, true)
local pi = p:to_insert ()
print ("outputs", pi:output_streams ():n_audio (), "track outputs", t:n_outputs ():n_audio ())
assert (pi:output_streams ():n_audio () == 6, "the plug-in does not give six outputs")
sleep (6)
local meter = t:peak_meter ()
for c = 0, 5 do
    print ("channel", c, "peak", math.max (meter:meter_level (c, ARDOUR.MeterType.MeterMaxPeak), -200))
end
print ("SURROUND-OK")
close_session ()
LUA

cat > "$scratch/smoke.lua" <<LUA
io.stdout:setvbuf ("line")
local be = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (be, "no dummy back end")
be:set_buffer_size (256)
local s = create_session ("$scratch/sess", "smoke", 48000)
assert (s, "no session")
local t = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                             ARDOUR.TrackMode.Normal, true, false):front()
t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local p = ARDOUR.LuaAPI.new_plugin (s, "$name", $plugin_type, "")
assert (not p:isnil (), "plug-in not found: scanned, and on VST3_PATH / LXVST_PATH?")
t:add_processor_by_index (p, -1, nil, true)
local pi = p:to_insert ()
print ("inputs", pi:natural_input_streams ():n_audio (), "outputs", pi:natural_output_streams ():n_audio ())
local plugin = pi:plugin (0)
local found, control = false, 0
control = plugin:nth_parameter ($index, found)
print ("parameters", plugin:parameter_count (), "setting", $index, plugin:parameter_label (control))
sleep (3)
assert (ARDOUR.LuaAPI.set_plugin_insert_param (pi, $index, $value), "set_plugin_insert_param refused")
sleep (2)
local v = ARDOUR.LuaAPI.get_plugin_insert_param (pi, $index, false)
print ("parameter", $index, "read back", v)
assert (math.abs (v - $value) < 1e-3, "parameter read back " .. tostring (v))
sleep (1)
local ok, stats = pi:get_stats (0, 0, 0, 0)
print ("dsp stats", ok)
print ("SMOKE-OK")
s:save_state ("", false, false, false, false, false)
close_session ()
LUA

script=smoke.lua
done_mark=SMOKE-OK
if [ "$mode" = strict-stereo-bounce ]; then
    script=bounce.lua
    done_mark=BOUNCE-OK
elif [ "$mode" = strict-surround ]; then
    script=surround.lua
    done_mark=SURROUND-OK
fi

echo "== session"
VST3_PATH="$folder" LXVST_PATH="$folder" timeout 120 "$lua" "$scratch/$script" > "$scratch/run.log" 2>&1
status=$?
grep -vE "^\s*$" "$scratch/run.log" | tail -n 30
if ! grep -q "$done_mark" "$scratch/run.log"; then
    echo "FAIL: the script did not finish (status $status)"
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "FAIL: ardour7-lua ended with status $status (crash or time-out)"
    exit 1
fi

if [ "$mode" = strict-stereo-bounce ]; then
    # One 32-bit float file per channel; the largest sample past the header. The
    # back end's sine stays near -18 dBFS, and the plug-in's output above -40.
    for channel in L R; do
        wav=$(find "$scratch/sess" -name "bounce%$channel.wav" | head -n 1)
        if [ -z "$wav" ] || [ ! -s "$wav" ]; then
            echo "FAIL: no bounce of channel $channel"
            exit 1
        fi
        peak=$(od -An -v -t f4 -j 4096 "$wav" | tr -s ' ' '\n' \
               | awk 'NF { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { printf "%.6f", m + 0 }')
        echo "bounce $channel peak $peak"
        if ! awk -v p="$peak" 'BEGIN { exit !(p >= 0.01) }'; then
            echo "FAIL: the bounce of channel $channel is silent (below -40 dBFS)"
            exit 1
        fi
    done
fi
if [ "$mode" = strict-surround ]; then
    # -40 dBFS, as for the bounce.
    quiet=$(awk -v n="$sounding" '$1 == "channel" && $2 < n && !($4 > -40) { print $2 }' "$scratch/run.log")
    if [ -n "$quiet" ]; then
        echo "FAIL: silent among the first $sounding outputs: channel(s)" $quiet
        exit 1
    fi
fi
echo "PASS"
