#!/usr/bin/env bash
# Builds the fuzz targets, and only what they need, with clang into build-fuzz/ (configured there
# once). run.sh runs them; scripts/test.sh builds them, so that a change that breaks them fails.
#   bash tests/fuzz/build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=build-fuzz
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DORVANE_BENCHMARKS=OFF -DORVANE_INVARIANTS=ON "${launcher[@]}"
fi
cmake --build "$BUILD_DIR" --parallel "${ORVANE_JOBS:-$(nproc)}" --target orvane_fuzzers
