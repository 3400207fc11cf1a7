#!/bin/sh
# Runs a command on an X server of its own, so that the pointer and the focus it
# drives are not another test's. The server picks a free display number itself.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$dir/display" 2> "$dir/server.log" &
server=$!
read -r number < "$dir/display"
if [ -z "$number" ]; then
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    exit 1
fi
DISPLAY=":$number" OLV_OWN_DISPLAY=1 "$@"
status=$?
kill "$server"
wait "$server" 2> /dev/null
rm -rf "$dir"
exit $status
