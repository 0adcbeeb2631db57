#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks) with the consistency checks compiled in, in a
# folder of its own, builds the fuzz targets with clang (without running them), and runs every test
# offscreen; exits non-zero on any failure.
#   bash scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize builds the program and the tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-sanitize/ instead; any report, a leak included, fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --sanitize ]; then
  shift
  BUILD_DIR=${ORVANE_TEST_BUILD_DIR:-build-sanitize}
  bash scripts/setup.sh "$BUILD_DIR" all -DORVANE_INVARIANTS=ON -DORVANE_TEST_HOOKS=ON -DORVANE_SANITIZE=ON -DORVANE_BENCHMARKS=OFF
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  BUILD_DIR=${ORVANE_TEST_BUILD_DIR:-build-tests}
  bash scripts/setup.sh "$BUILD_DIR" all -DORVANE_INVARIANTS=ON -DORVANE_TEST_HOOKS=ON -DORVANE_WERROR=ON
  # Only built: a change that breaks a fuzz target fails here, not first when someone fuzzes.
  bash tests/fuzz/build.sh
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${ORVANE_JOBS:-$(nproc)}" "$@"
