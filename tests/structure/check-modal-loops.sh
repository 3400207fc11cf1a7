#!/usr/bin/env bash
# Fails when a source calls a modal loop or a dialog call that bypasses the
# kit's asynchronous dialog seam: PopupMenu show/showAt/showMenuAsync, the
# AlertWindow and NativeMessageBox show calls, FileChooser browseFor... and
# launchAsync, runModalLoop, runDispatchLoop..., DialogWindow::showModalDialog
# and LaunchOptions::runModal. enterModalState with a callback is allowed.
# Only the seam's own two files make such calls; tests/ may pump the loop.
# Usage: check-modal-loops.sh <source root>
set -u
root="${1:?source root}"
cd "$root" || exit 2

allowed=(widgets/AsyncDialogs.cpp widgets/DefaultAsyncDialogs.cpp)

# A menu's show or showAt is told from any other show by its receiver's name
# (menu, popupMenu, ...); a dialog window's own launchAsync is allowed.
patterns=(
    'showMenuAsync[[:space:]]*\('
    'PopupMenu[[:space:]]*(::|\([^)]*\)[[:space:]]*\.)[[:space:]]*show'
    '[Mm]enu[A-Za-z0-9_]*[[:space:]]*(\.|->)[[:space:]]*show(At)?[[:space:]]*\('
    '[^A-Za-z0-9_]showAt[[:space:]]*\('
    '(AlertWindow|NativeMessageBox)[[:space:]]*::[[:space:]]*show'
    'browseFor[A-Za-z]*[[:space:]]*\('
    'runModalLoop'
    'runDispatchLoop'
    'showModalDialog'
    'runModal[[:space:]]*\('
)
pattern=$(IFS='|'; echo "${patterns[*]}")
launch='launchAsync[[:space:]]*\('
dialogLaunch='(LaunchOptions|[Oo]ptions[A-Za-z0-9_]*[[:space:]]*(\.|->))[[:space:]]*launchAsync'

status=0
while IFS= read -r -d '' file; do
    file="${file#./}"
    skip=0
    for a in "${allowed[@]}"; do [ "$file" = "$a" ] && skip=1; done
    [ "$skip" -eq 1 ] && continue
    # Line comments do not count.
    hits=$(sed -e 's://.*$::' "$file" | grep -nE "$pattern|$launch" | grep -vE "^[0-9]+:.*$dialogLaunch" || true)
    if [ -n "$hits" ]; then
        while IFS= read -r hit; do
            echo "$file:${hit%%:*}: a modal or dialog call outside the dialog seam:${hit#*:}"
        done <<< "$hits"
        status=1
    fi
done < <(find . \( -path ./tests -o -path ./.git -o -path ./.cache -o -type d -name 'build*' \) -prune -o \
              -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' -o -name '*.mm' \) -print0 | sort -z)

[ "$status" -eq 0 ] && echo "No source outside the dialog seam calls a modal loop or shows a dialog itself."
exit "$status"
