#!/bin/sh
# Runs a link whose linker was given --trace, with the standard output, where the linker names
# each input it takes (archive(member) for what it pulls from a library), kept in FILE: which
# libraries went into the program, for the test of its notices.
# Usage: link_trace.sh FILE COMMAND...
out=$1
shift
"$@" >"$out.part" && mv "$out.part" "$out"
