#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks) with the consistency checks compiled in, in a
# folder of its own, and runs every test offscreen; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANE_TEST_BUILD_DIR:-build-tests}
bash scripts/setup.sh "$BUILD_DIR" all -DORVANE_INVARIANTS=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${ORVANE_JOBS:-$(nproc)}" "$@"
