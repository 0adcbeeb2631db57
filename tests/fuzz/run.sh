#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a while on a scratch copy of
# its seed corpus; stops at the first finding, whose input libFuzzer leaves in build-fuzz/testbundle/bin/.
#   bash tests/fuzz/run.sh [seconds per target, 60] [target names, all by default: Preferences ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH=${1:-60}
shift || true
BUILD_DIR=build-fuzz
bash tests/fuzz/build.sh

names=("$@")
if ((${#names[@]} == 0)); then
  for dir in tests/fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen
for name in "${names[@]}"; do
  scratch=$(mktemp -d)
  cp tests/fuzz/corpus/"$name"/* "$scratch"/
  echo "== $name: $SECONDS_EACH s"
  (cd "$BUILD_DIR/testbundle/bin" && "./fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch")
  rm -rf "$scratch"
done
