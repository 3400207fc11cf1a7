#!/usr/bin/env bash
# Fails when a processor layer includes a header of the widget kit or of an
# editor folder: the framework and the engines build and test without any GUI of
# ours, and the processor base reaches its editor only through EditorLink.
# Usage: check-include-layers.sh <source root>
set -u
root="${1:?source root}"
cd "$root" || exit 2

lower_layers=(framework nuvolet/engine tambrel quillane/effect)
# Header folders the lower layers must not reach, quoted or bracketed, also
# through a relative path.
upper='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([.][.]/)*(widgets|nuvolet/editor|tambrel/editor|quillane/editor|quillane/app)/'

status=0
for layer in "${lower_layers[@]}"; do
    [ -d "$layer" ] || continue
    while IFS= read -r -d '' file; do
        case "$file" in tambrel/editor/*) continue ;; esac
        if hits=$(grep -nE "$upper" "$file"); then
            while IFS= read -r hit; do
                echo "$file:$hit: a processor layer includes a GUI header"
            done <<< "$hits"
            status=1
        fi
    done < <(find "$layer" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 | sort -z)
done

# The link side of the same rule is check-link-layers.sh.

[ "$status" -eq 0 ] && echo "No processor layer includes a widget or editor header."
exit "$status"
