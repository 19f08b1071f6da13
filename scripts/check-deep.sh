#!/usr/bin/env bash
# Checks that take longer than the test suite: every test once under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a bounded time, and a leak check of a short
# real session under valgrind. Builds into build-asan/ and build-fuzz/; the leak check uses
# build/ (scripts/build.sh).
#   TORVALEN_FUZZ_SECONDS   seconds per fuzz target (60)
#   TORVALEN_DEEP_STEPS     which parts, of "asan fuzz leaks" (all three)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
TORVALEN_EXTRA_PACKAGES="clang libclang-rt-14-dev valgrind ${TORVALEN_EXTRA_PACKAGES:-}" scripts/deps.sh
. scripts/need.sh
need clang++ clang valgrind valgrind
fuzz_seconds=${TORVALEN_FUZZ_SECONDS:-60}
steps=${TORVALEN_DEEP_STEPS:-asan fuzz leaks}
passed=0 failed=0
result() { # name status
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); echo "PASS: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; fi
}

# Tests are chosen by their CTest labels (cmake/Torvalen.cmake lists them). The plain C++
# tests and the layout tools keep leak detection; Qt keeps some of its allocations to the end
# on purpose, so every other test runs without it.
leak_checked='^(core|tools)$'
export UBSAN_OPTIONS=print_stacktrace=1

if [[ " $steps " == *" asan "* ]]; then
  echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVALEN_SANITIZE=ON >/dev/null
  cmake --build build-asan -j2
  # A test with no label would land in the second group unnoticed: name it instead.
  unlabelled=$(cd build-asan && ctest -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
  [ -z "$unlabelled" ] && s=0 || { echo "tests with no label: $unlabelled"; s=1; }
  result "every test carries a label" "$s"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest -L "$leak_checked" --output-on-failure) && s=0 || s=$?
  result "plain C++ and tools tests under ASan (leaks checked) and UBSan" "$s"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest -LE "$leak_checked" --output-on-failure -j2) && s=0 || s=$?
  result "widget, window, package, art and bench tests under ASan and UBSan" "$s"
fi

if [[ " $steps " == *" fuzz "* ]]; then
  echo "== Fuzzing, ${fuzz_seconds} s per target"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    -DTORVALEN_FUZZ=ON -DTORVALEN_TESTS=OFF -DTORVALEN_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j2 --target torvalen_fuzzers
  for t in conversions figures description; do
    dir=build-fuzz/fuzz
    mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
    log=$dir/fuzz_$t.log
    # The corpus grows across runs in the build tree; the seeds are read each time.
    "$dir/fuzz_$t" -max_total_time="$fuzz_seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "$dir/seeds/$t" >"$log" 2>&1 && s=0 || s=$?
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed "s/^/  fuzz_$t: /" || true
    if [ "$s" -ne 0 ]; then
      tail -n 40 "$log"
      ls "$dir/artifacts/$t"
    fi
    result "fuzz_$t for ${fuzz_seconds} s" "$s"
  done
fi

if [[ " $steps " == *" leaks "* ]]; then
  echo "== Leak check of a short real session under valgrind"
  [ -x build/window/torvalen ] || scripts/build.sh
  scripts/leak-check.sh build/window/torvalen build/leak-check && s=0 || s=$?
  result "no definite leak from TORVALEN's own code in a real session" "$s"
fi

echo "check-deep: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
