#!/usr/bin/env bash
# The namespace check must report each symbol its planted unit defines outside
# namespace olv (own-namespace-planted/expected.txt), nothing it allows, and fail.
# Usage: check-own-namespace-selftest.sh <folder of the scripts> <C++ compiler>
set -u
here="${1:?script folder}"
compiler="${2:?C++ compiler}"
fixture="$here/own-namespace-planted"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/olv-own-namespace.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if ! "$compiler" -std=c++17 -O1 -c "$fixture/Planted.cpp" -o "$scratch/Planted.o" 2> "$scratch/compile.log"; then
    echo "the planted unit did not compile:"
    cat "$scratch/compile.log"
    exit 1
fi

output=$("$here/check-own-namespace.sh" "$scratch/Planted.o")
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected the check to fail (1) on the planted unit, got $status"
    echo "$output"
    exit 1
fi

# Constructor and destructor variants (complete, base, deleting) name one thing.
expected=$(sort -u "$fixture/expected.txt")
reported=$(echo "$output" | sed -e 's/^[^:]*: //' -e 's/ ([^ ]*)$//' | sort -u)
if [ "$expected" != "$reported" ]; then
    echo "expected reports:"; echo "$expected"
    echo "reported:"; echo "$output"
    exit 1
fi
echo "The check reports every planted symbol and nothing it allows."
