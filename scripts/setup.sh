#!/usr/bin/env bash
# Installs the Debian packages Orvane needs (only those missing), then configures and builds
# incrementally. Called by run.sh and test.sh; safe to run again and again.
#   bash scripts/setup.sh <build folder> <target, or "all"> [cmake options for a first configure...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:?build folder}
TARGET=${2:?target}
shift 2

PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libpcre2-dev libpugixml-dev
          libboost-context-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core locales
          qt6-wayland openssl)
# Building everything means the tests: those of windows on a real desktop run an X server with a
# window manager and read window places from it, and the fuzz targets are built with clang and
# libFuzzer beside them.
if [ "$TARGET" = all ]; then PACKAGES+=(xvfb openbox x11-utils clang libclang-rt-14-dev); fi
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-text tests run under a decimal-comma locale; generating it takes a second.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  "${SUDO[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate de_DE.UTF-8" >&2
fi

configure=0
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  configure=1
else
  # A folder configured before an option was asked for (or with another value) takes it now.
  for arg in "$@"; do
    case "$arg" in
      -D*=*)
        name=${arg#-D}
        name=${name%%=*}
        name=${name%%:*}
        grep -Eqx "$name(:[A-Z]+)?=${arg#*=}" "$BUILD_DIR/CMakeCache.txt" || configure=1
        ;;
    esac
  done
fi
if [ "$configure" = 1 ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
fi
JOBS=${ORVANE_JOBS:-$(nproc)}
if [ "$TARGET" = all ]; then
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
else
  cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "$TARGET"
fi
