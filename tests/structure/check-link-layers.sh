#!/usr/bin/env bash
# Fails when the framework or an engine links the widget kit, an editor library
# or the player: they build and test without any GUI of ours, and only the
# target that ships a product joins its processor to its editor. Fails too when
# a product or a product's test links FFTW, which only the benchmarks use.
# Usage: check-link-layers.sh <processor layers' links> <products' links>
# (both files written by cmake/OlvLinkLayers.cmake)
set -u
links="${1:?links file}"
products="${2:?products links file}"
[ -f "$links" ] || { echo "no links file at $links"; exit 2; }
[ -f "$products" ] || { echo "no links file at $products"; exit 2; }

upper='^(olv_widgets|olv_test_kit|quillane_app|[A-Za-z0-9]+_editor)$'
fftw='fftw'

# Reports each library of the file's targets that matches the pattern (case
# ignored), and each target that does not exist; sets status on any.
status=0
check() {
    local file=$1 pattern=$2 why=$3 line target libraries library
    while IFS= read -r line; do
        target=${line%%:*}
        libraries=${line#*: }
        if [ "$libraries" = missing ]; then
            echo "$target: no such target to check"
            status=1
            continue
        fi
        for library in $libraries; do
            if [[ "${library,,}" =~ $pattern ]]; then
                echo "$target links $library: $why"
                status=1
            fi
        done
    done < "$file"
}

check "$links" "$upper" "a processor layer links a GUI library"
check "$products" "$fftw" "a product or its test links FFTW"

[ "$status" -eq 0 ] && echo "No processor layer links the widget kit or an editor; no product links FFTW."
exit "$status"
