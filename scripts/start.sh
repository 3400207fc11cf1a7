#!/usr/bin/env bash
# The main job: the Quillane application where one is built; otherwise a summary
# of what was built and installed.
set -euo pipefail
build_dir=${1:-build}

app=$(find "$build_dir" -path '*Quillane_artefacts/*' -type f -name 'Quillane' -perm -u+x 2>/dev/null | head -n 1 || true)
if [ -n "$app" ]; then
    # The player is a desktop window: say so plainly instead of starting it blind.
    if [ -z "${DISPLAY:-}" ]; then
        echo "Olv Quillane needs an X display: DISPLAY is not set" >&2
        exit 1
    fi
    if command -v xdpyinfo > /dev/null 2>&1 && ! xdpyinfo > /dev/null 2>&1; then
        echo "Olv Quillane needs an X display: none answers at DISPLAY=$DISPLAY" >&2
        exit 1
    fi
    # The first start gets the demo sound, opened with the loop selection over all of it.
    if [ -x "$build_dir/quillane_first_run" ]; then
        "$build_dir/quillane_first_run" "$build_dir/demo/quillane-demo.wav"
    fi
    exec "$app"
fi

echo "Plug-ins built in $build_dir (installed under ~/.vst3 and ~/.vst):"
find "$build_dir" -maxdepth 4 \( -name '*.vst3' -o -name '*.so' \) -path '*_artefacts/Release/*' \
    ! -path '*TestEffect*' -printf '  %P\n' | sort
echo "No application is built, so nothing is started."
echo "Tests: make test   Benchmarks: make bench"
