#!/usr/bin/env bash
# The modal-loop check must report each planted call of its fixture, by line,
# and nothing else, and fail.
# Usage: check-modal-loops-selftest.sh <folder of the scripts>
set -u
here="${1:?script folder}"
fixture="$here/modal-loops-planted"

output=$("$here/check-modal-loops.sh" "$fixture")
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected the check to fail (1) on the planted file, got $status"
    echo "$output"
    exit 1
fi

expected=$(grep -n '// planted' "$fixture/widgets/Planted.cpp" | cut -d: -f1 | sed 's|^|widgets/Planted.cpp:|')
reported=$(echo "$output" | cut -d: -f1,2)
if [ "$expected" != "$reported" ]; then
    echo "expected reports:"; echo "$expected"
    echo "reported:"; echo "$output"
    exit 1
fi
echo "The check reports every planted call and nothing else."
