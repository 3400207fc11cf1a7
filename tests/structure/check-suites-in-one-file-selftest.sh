#!/usr/bin/env bash
# The suite check must report each suite its planted tree spreads over two
# files (suites-planted/expected.txt), nothing else, and fail.
# Usage: check-suites-in-one-file-selftest.sh <folder of the scripts>
set -u
here="${1:?script folder}"
fixture="$here/suites-planted"

output=$("$here/check-suites-in-one-file.sh" "$fixture")
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected the check to fail (1) on the planted tree, got $status"
    echo "$output"
    exit 1
fi

expected=$(sort "$fixture/expected.txt")
reported=$(echo "$output" | sort)
if [ "$expected" != "$reported" ]; then
    echo "expected reports:"; echo "$expected"
    echo "reported:"; echo "$output"
    exit 1
fi
echo "The check reports every suite spread over two files and nothing else."
