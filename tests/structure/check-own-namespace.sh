#!/usr/bin/env bash
# Fails when our code defines an external symbol outside namespace olv. A host
# or a library loaded beside us may define the same name (Ardour's libpbd has
# an UndoHistory), and where symbols are visible the first definition wins.
# Allowed outside: the entry points (main, createPluginFilter()), the test
# executables' allocator (malloc and friends, operator new/delete) and lock
# counter (pthread's lock and wait calls and sem_wait, timed or against a clock), what the
# compiler emits for the runtime, and instances of std, JUCE, GoogleTest and
# Google Benchmark templates, and the VST3 SDK's interfaces that the guard implements.
# Usage: check-own-namespace.sh [--skip <path part>]... <archive or object>...
set -u
skips=()
files=()
while [ $# -gt 0 ]; do
    case "$1" in
        --skip) skips+=("$2"); shift 2 ;;
        # A target's objects arrive as one ;-separated argument.
        *) IFS=';' read -r -a listed <<< "$1"; files+=("${listed[@]}"); shift ;;
    esac
done
[ ${#files[@]} -gt 0 ] || { echo "no archive or object to check"; exit 2; }

# Mangled prefixes: special names (vtables, typeinfo, guards, thunks, TLS
# wrappers), then a function-local entity, then a nested name's qualifiers.
special='_Z(T[VISTHW]|TC|GV|GR|Th[n]?[0-9]+_|Tv[n]?[0-9]+_[n]?[0-9]+_)*Z?(N[rVKRO]*)?'
ours="^${special}3olv"
foreign="^${special}(St|S[absiod]|4juce|7testing|9benchmark|9Steinberg|9__gnu_cxx|10__cxxabiv1)"
entries='^(main|malloc|calloc|realloc|free|pthread_mutex_(timed|clock)?lock|pthread_rwlock_(timed|clock)?(rd|wr)lock|pthread_cond_(timed|clock)?wait|sem_(timed|clock)?wait|_Z18createPluginFilterv|_Z(nw|na|dl|da)[A-Za-z0-9_]*|_ZZ(4main|18createPluginFilterv)E.*)$'
# The typeinfo of a compound type (a function pointer's, for std::function)
# names no class of its own: a class of ours in it shows by its own symbols.
runtime='^(DW\.ref\.|__odr_asan|__asan|__tsan|__ubsan|__sancov|__llvm_|_ZT[IS][FPROKMA])'

status=0
checked=0
for file in "${files[@]}"; do
    skip=0
    for part in "${skips[@]+"${skips[@]}"}"; do
        [[ "$file" == *"$part"* ]] && skip=1
    done
    [[ "$file" == *.o || "$file" == *.a ]] || skip=1 # a precompiled header is no code
    [ "$skip" -eq 1 ] && continue
    if [ ! -f "$file" ]; then
        echo "$file: not built"
        status=1
        continue
    fi
    checked=$((checked + 1))
    strays=$(nm -g --defined-only -P "$file" | awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' \
        | grep -Ev -e "$ours" -e "$foreign" -e "$entries" -e "$runtime" | sort -u)
    if [ -n "$strays" ]; then
        paste -d ' ' <(echo "$strays" | c++filt) <(echo "$strays" | sed 's/.*/(&)/') | sed "s|^|$(basename "$file"): |"
        status=1
    fi
done

[ "$checked" -gt 0 ] || { echo "nothing left to check"; exit 2; }
[ "$status" -eq 0 ] && echo "Every external symbol of our code in $checked files is in namespace olv or allowed."
exit "$status"
