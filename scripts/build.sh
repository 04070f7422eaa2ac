#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [release|sanitize|tsan|demo]   (default: release)
# tsan builds the platform and shell tests only, under ThreadSanitizer; demo
# builds only what the desktop demo runs (the engine library, the desktop
# window library and the demo's jar) in build-demo/, no test or benchmark.
# VX_BUILD_DRY_RUN=1 configures and lists every command the build would run,
# without running any.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
targets=()
case "$kind" in
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF) ;;
  tsan)     dir=build-tsan;     flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TSAN=ON -DVX_BUILD_BENCH=OFF) ;;
  demo)     dir=build-demo;     flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF)
            targets=(trevalo vx_native_window trevalo_demo) ;;
  *) echo "usage: $0 [release|sanitize|tsan|demo]" >&2; exit 2 ;;
esac
dir="${VX_BUILD_DIR:-$dir}"
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
if [ "${VX_BUILD_DRY_RUN:-0}" = 1 ]; then
  ninja -C "$dir" -t commands "${targets[@]:-all}"
elif [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" --parallel "$(nproc)"
fi
