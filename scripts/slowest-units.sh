#!/usr/bin/env bash
# The slowest compile units of a build, from ninja's own log: wall time of
# each object and precompiled header of the last build (end - start), the
# slowest first. Usage: scripts/slowest-units.sh BUILD_DIR [COUNT]
set -euo pipefail
log="${1:?usage: $0 BUILD_DIR [COUNT]}/.ninja_log"
count="${2:-10}"
if [ ! -f "$log" ]; then
    echo "no $log"
    exit 0
fi
echo "The $count slowest compile units in $log (seconds, wall time as built):"
# Log lines: start end mtime output hash (ms); a rebuilt output appears again
# later, so the last line of each output is the one that counts.
awk -F '\t' '!/^#/ && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { t[$4] = ($2 - $1) / 1000 }
     END { for (o in t) printf "%8.1f  %s\n", t[o], o }' "$log" | sort -rn | head -n "$count"
