#!/usr/bin/env bash
# Sets up the machine, builds the engine twice (plain, and with AddressSanitizer
# and UBSan) and runs the whole test suite in both builds, then the platform
# and shell tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
for kind in release sanitize; do
  bash scripts/build.sh "$kind"
  dir=build; [ "$kind" = sanitize ] && dir=build-sanitize
  echo "== tests: $kind build"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
done

# ThreadSanitizer over the layers with threads of their own: only the
# platform and shell test executables, in their own tree (the JVM scenarios
# are not part of it). A reported race fails the test that met it.
echo "== tests: ThreadSanitizer (platform and shell)"
bash scripts/build.sh tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" --timeout 300

# Short bounded runs of the libFuzzer targets (20 s each), where clang, and
# with it libFuzzer, is present.
if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz: bounded runs"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
  cmake --build build-fuzz --parallel "$jobs" --target all_fuzzers
  ctest --test-dir build-fuzz --output-on-failure --parallel 3 --timeout 120 -R '_fuzz_(smoke|regressions)$'
fi
