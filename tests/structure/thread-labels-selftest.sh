#!/usr/bin/env bash
# The registration of a test executable must label "threads" exactly the cases
# (and the whole-suite entries) its STARTS_THREADS names hold, and turn a name
# that no case holds into a failing entry. Runs the CTest-time script on a
# planted executable that only lists its cases.
# Usage: thread-labels-selftest.sh <source root>
set -u
root="${1:?source root}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/olv-thread-labels.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cat > "$scratch/planted" <<'LISTING'
#!/bin/sh
cat <<'CASES'
PlainSuite.
  Adds
  StartsAThread
WorkerLifecycle.
  Opens
Cases/Spectral.
  Renders/Mono  # GetParam() = 1
RealMenuSoloThreadsTest.
  Clicks
OtherRealMenuTest.
  Thread
CASES
LISTING
chmod +x "$scratch/planted"

# unit: suite or case, as OLV_TEST_UNIT; only: the suites registered whole.
register() {
    local unit="$1" only="$2"
    mkdir -p "$scratch/$unit"
    cat > "$scratch/$unit/CTestTestfile.cmake" <<CTEST
set(OLV_GTEST_EXECUTABLE "$scratch/planted")
set(OLV_GTEST_TARGET "planted_tests")
set(OLV_GTEST_TIMEOUT 60)
set(OLV_GTEST_WORKING_DIR "$scratch")
set(OLV_OWN_DISPLAY_SCRIPT "$scratch/none")
set(OLV_OWN_DISPLAY_SUITES "RealMenu")
set(OLV_GTEST_ONLY_SUITES "$only")
set(OLV_GTEST_STARTS_THREADS "Thread;Lifecycle;Mono;Vanished")
set(OLV_THREADS_LABEL "threads")
include("$root/cmake/OlvTestSuitesAtCTest.cmake")
CTEST
    (cd "$scratch/$unit" && ctest -N -L '^threads$' | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
}

status=0
check() {
    local what="$1" expected="$2" listed="$3"
    if [ "$expected" != "$listed" ]; then
        echo "$what: expected"; echo "$expected"; echo "listed"; echo "$listed"
        status=1
    fi
}

# Whole suites: a suite is labelled when one of its cases holds a name.
check "suite entries" "$(printf '%s\n' Cases/Spectral OtherRealMenuTest PlainSuite RealMenuSoloThreadsTest \
    WorkerLifecycle planted_tests_STARTS_THREADS_Vanished_MATCHES_NO_CASE | sort)" "$(register suite "")"
# Case by case, the suites registered whole are labelled by their own name.
check "whole suites beside cases" \
    "$(printf '%s\n' RealMenuSoloThreadsTest planted_tests_STARTS_THREADS_Vanished_MATCHES_NO_CASE | sort)" \
    "$(register case RealMenu)"

if (cd "$scratch/suite" && ctest -R MATCHES_NO_CASE > /dev/null 2>&1); then
    echo "the entry for a name no case holds passed"
    status=1
fi
[ "$status" -eq 0 ] && echo "Thread labels follow the names, and a stale name fails."
exit "$status"
