#!/usr/bin/env bash
# The link-layer check must report each GUI library that its planted tree links
# under a processor layer (link-layers-planted/expected.txt), nothing else, and
# fail.
# Usage: check-link-layers-selftest.sh <folder of the scripts> <source root>
set -u
here="${1:?script folder}"
root="${2:?source root}"
fixture="$here/link-layers-planted"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/olv-link-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S "$fixture" -B "$scratch" -DOLV_SOURCE_ROOT="$root" > "$scratch/configure.log" 2>&1; then
    echo "the planted tree did not configure:"
    cat "$scratch/configure.log"
    exit 1
fi

output=$("$here/check-link-layers.sh" "$scratch/link-layers.txt" "$scratch/product-links.txt")
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected the check to fail (1) on the planted links, got $status"
    echo "$output"
    exit 1
fi

expected=$(sort "$fixture/expected.txt")
reported=$(echo "$output" | sed 's/: .*//' | sort)
if [ "$expected" != "$reported" ]; then
    echo "expected reports:"; echo "$expected"
    echo "reported:"; echo "$output"
    exit 1
fi
echo "The check reports every planted link and nothing else."
