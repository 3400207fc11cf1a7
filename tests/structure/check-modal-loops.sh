#!/usr/bin/env bash
# Fails when a source calls a modal loop or a dialog call that bypasses the
# kit's asynchronous dialog seam: PopupMenu show/showAt/showMenuAsync, the
# AlertWindow and NativeMessageBox show calls, FileChooser browseFor... and
# launchAsync, runModalLoop, runDispatchLoop..., DialogWindow::showModalDialog
# and LaunchOptions::runModal. enterModalState with a callback is allowed.
# Only the seam's own two files make such calls; tests/ and bench/ may pump the loop.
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

# One pass over every file (a process per file made this check take most of a
# minute on a busy machine). Line comments do not count.
status=0
find . \( -path ./tests -o -path ./bench -o -path ./.git -o -path ./.cache -o -type d -name 'build*' \) -prune -o \
     -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' -o -name '*.mm' \) -print0 |
    sort -z |
    ALLOWED="${allowed[*]}" CALL="$pattern|$launch" DIALOG_LAUNCH="$dialogLaunch" perl -e '
        my %allowed = map { $_ => 1 } split / /, $ENV{ALLOWED};
        my ($call, $dialog) = (qr/$ENV{CALL}/, qr/$ENV{DIALOG_LAUNCH}/);
        my $found = 0;
        for my $file (sort split /\0/, do { local $/; <STDIN> }) {
            (my $name = $file) =~ s{^\./}{};
            next if $allowed{$name};
            open my $in, "<", $file or next;
            while (my $line = <$in>) {
                chomp $line;
                $line =~ s{//.*$}{};
                next unless $line =~ $call && $line !~ $dialog;
                print "$name:$.: a modal or dialog call outside the dialog seam:$line\n";
                $found = 1;
            }
            close $in;
        }
        exit $found;' || status=1

[ "$status" -eq 0 ] && echo "No source outside the dialog seam calls a modal loop or shows a dialog itself."
exit "$status"
