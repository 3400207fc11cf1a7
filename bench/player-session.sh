# Sourced by the player's measuring scripts: the player as a new user first
# meets it, on the display DISPLAY names. player_session <build dir> <name>
# <realtime: 0 or 1> finds the built player and its tools, makes a work folder
# ($work) whose home ($work/home) has the demo loaded by a first start, starts a
# JACK server of its own (dummy back end, 48 kHz, 256 frames; in real time, as
# jackd runs by default, or not) and the holder of the X atoms, and on exit
# stops the player ($app_pid, which the caller starts) and all of them.
app=
app_pid=
jack_pid=
holder_pid=
work=

player_session_cleanup() {
    [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
    fi
    rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER:-none}"_*
    [ -n "$work" ] && rm -rf "$work"
}

player_session() {
    local build=$1 name=$2 realtime=$3
    app=$(find "$build" -path '*Quillane_artefacts/*' -type f -name Quillane -perm -u+x | head -n 1)
    local first_run="$build/quillane/app/quillane_first_run"
    [ -x "$first_run" ] || first_run=$(find "$build" -type f -name quillane_first_run -perm -u+x | head -n 1)
    local holder
    holder=$(find "$build" -type f -name x11_atoms_holder -perm -u+x | head -n 1)
    for tool in "$app" "$first_run" "$holder"; do
        if [ ! -x "$tool" ]; then
            echo "missing: build Quillane, quillane_first_run and x11_atoms_holder in $build" >&2
            exit 2
        fi
    done

    work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-$name-XXXXXX")
    trap player_session_cleanup EXIT

    export JACK_DEFAULT_SERVER="olv-$name-$$-$RANDOM"
    export JACK_NO_START_SERVER=1
    local options=(--no-realtime)
    [ "$realtime" = 1 ] && options=()
    jackd "${options[@]}" -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 100); do
        jack_lsp > /dev/null 2>&1 && break
        sleep 0.1
    done

    "$holder" > "$work/holder.out" &
    holder_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/holder.out" 2>/dev/null && break; sleep 0.1; done

    # A first start, as a new user's: the demo is loaded; the player does not
    # play until asked.
    mkdir -p "$work/home"
    HOME="$work/home" "$first_run" "$work/quillane-demo.wav" > /dev/null || exit 1
}
