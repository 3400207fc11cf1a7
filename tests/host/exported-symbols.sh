#!/usr/bin/env bash
# A plug-in module exports its entry points and nothing else. A host loads its
# libraries first, so any other name the module shares with them would be bound
# to the host's definition, and the host's code would run on the module's
# objects. Only the linker's section marks may stay.
# Usage: exported-symbols.sh <module.so or VST3 bundle> <entry point>... [-- <module> <entry point>...]
set -uo pipefail

# Checks one module; prints what it finds.
check_module() {
    local module=$1
    shift
    if [ -d "$module" ]; then
        module=$(find "$module/Contents" -path '*-linux/*.so' | head -n 1)
    fi
    if [ ! -f "$module" ]; then
        echo "FAIL: no module at $module"
        return 1
    fi

    local entries=" $* "
    local unexpected
    unexpected=$(nm -D --defined-only "$module" | awk 'NF == 3 { print $3 }' \
        | while read -r symbol; do
              case "$entries" in *" $symbol "*) ;; *) printf '%s\n' "$symbol" ;; esac
          done \
        | c++filt \
        | grep -vE '^(__bss_start|_edata|_end|_init|_fini)$')

    if [ -n "$unexpected" ]; then
        echo "FAIL: $module exports $(printf '%s\n' "$unexpected" | wc -l) symbols besides its entry points, such as:"
        printf '%s\n' "$unexpected" | head -n 20
        return 1
    fi
    echo "PASS: $module exports only $*"
}

status=0
group=()
for argument in "$@" --; do
    if [ "$argument" = -- ]; then
        if [ "${#group[@]}" -gt 0 ]; then
            check_module "${group[@]}" || status=1
        fi
        group=()
    else
        group+=("$argument")
    fi
done
exit "$status"
