#!/usr/bin/env bash
# The main job: the Quillane application once it is built; until then, a summary.
set -euo pipefail
build_dir=${1:-build}

app=$(find "$build_dir" -path '*Quillane_artefacts/Release/*' -type f -name 'Quillane' -perm -u+x 2>/dev/null | head -n 1 || true)
if [ -n "$app" ]; then
    exec "$app"
fi

echo "Built in $build_dir:"
find "$build_dir" -maxdepth 1 -name '*.a' -printf '  %f\n' | sort
echo "Tests: make test   Benchmarks: make bench"
