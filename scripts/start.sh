#!/usr/bin/env bash
# The main job: the Quillane application where one is built; otherwise a summary
# of what was built and installed.
set -euo pipefail
build_dir=${1:-build}

app=$(find "$build_dir" -path '*Quillane_artefacts/*' -type f -name 'Quillane' -perm -u+x 2>/dev/null | head -n 1 || true)
if [ -n "$app" ]; then
    # The first start gets the demo sound, loaded and looped.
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
