#!/usr/bin/env bash
# Fails when one test suite name is given cases in two files: a suite lives in
# one file, so that its name leads to where its cases are. Reads the first
# argument of TEST, TEST_F, TEST_P, TYPED_TEST and TYPED_TEST_P in every .cpp
# and .h under the folder; line comments do not count.
# Usage: check-suites-in-one-file.sh <tests folder>
set -u
tests="${1:?tests folder}"
cd "$tests" || exit 2

find . \( -path ./.git -o -path '*/*-planted' -o -type d -name 'build*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    perl -e '
        my %files;
        for my $file (sort split /\0/, do { local $/; <STDIN> }) {
            (my $name = $file) =~ s{^\./}{};
            open my $in, "<", $file or next;
            while (my $line = <$in>) {
                $line =~ s{//.*$}{};
                next unless $line =~ /^\s*(?:TYPED_)?TEST(?:_F|_P)?\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*,/;
                $files{$1}{$name} = 1;
            }
            close $in;
        }
        my $found = 0;
        for my $suite (sort keys %files) {
            my @in = sort keys %{ $files{$suite} };
            next if @in < 2;
            print "$suite: cases in @in\n";
            $found = 1;
        }
        print "Every test suite lives in one file.\n" unless $found;
        exit $found;'
