#!/usr/bin/env bash
# Copies the built plug-ins where Linux hosts look for them: ~/.vst3 and ~/.vst.
set -euo pipefail
build_dir=${1:-build}
installed=0

for bundle in "$build_dir"/*_artefacts/Release/VST3/*.vst3; do
    [ -d "$bundle" ] || continue
    case "$bundle" in *TestEffect*) continue ;; esac
    mkdir -p "$HOME/.vst3"
    rm -rf "$HOME/.vst3/$(basename "$bundle")"
    cp -R "$bundle" "$HOME/.vst3/"
    echo "Installed VST3: $HOME/.vst3/$(basename "$bundle")"
    installed=1
done

for plugin in "$build_dir"/*_artefacts/Release/VST/*.so; do
    [ -f "$plugin" ] || continue
    mkdir -p "$HOME/.vst"
    cp "$plugin" "$HOME/.vst/"
    echo "Installed VST 2: $HOME/.vst/$(basename "$plugin")"
    installed=1
done

if [ "$installed" = 0 ]; then
    echo "No plug-in deliverable is built yet: the framework, its tests and benchmarks are."
fi
