#!/usr/bin/env bash
# Sets up the machine, builds the engine twice (plain, and with AddressSanitizer
# and UBSan) and runs the whole test suite in both builds, then the platform
# and shell tests under ThreadSanitizer, then bounded fuzz runs. It says what
# it is about to do first, and each stage's time when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
fuzz=0
command -v clang++ >/dev/null 2>&1 && fuzz=1

cat <<EOF
== scripts/test.sh: the stages, in order ($jobs parallel jobs)
   1. setup: the Debian packages the build and the tests need
   2. build: the plain tree (build/)
   3. tests: the whole suite in the plain tree, the JVM host scenarios too
   4. build: the AddressSanitizer + UBSan tree (build-sanitize/)
   5. tests: the whole suite in the sanitizer tree
   6. build and tests: the platform and shell tests under ThreadSanitizer (build-tsan/)
EOF
if [ "$fuzz" = 1 ]; then
  echo "   7. fuzz: each libFuzzer target of tests/fuzz/ for 20 s (build-fuzz/)"
else
  echo "   7. fuzz: skipped, no clang++ on this machine"
fi

# Each stage says what it does and, when done, how long it took.
stage_start=0
stage() {
  stage_start=$SECONDS
  printf '== %s\n' "$1"
}
stage_done() {
  local took=$((SECONDS - stage_start))
  printf '   %s took %d m %02d s\n' "$1" $((took / 60)) $((took % 60))
}

stage "setup"
bash scripts/setup.sh
stage_done "setup"
for kind in release sanitize; do
  dir=build; [ "$kind" = sanitize ] && dir=build-sanitize
  stage "build: $kind tree ($dir/)"
  bash scripts/build.sh "$kind"
  stage_done "the $kind build"
  stage "tests: $kind build"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
  stage_done "the $kind tests"
done

# ThreadSanitizer over the layers with threads of their own: only the
# platform and shell test executables, in their own tree (the JVM scenarios
# are not part of it). A reported race fails the test that met it.
stage "build and tests: ThreadSanitizer (platform and shell)"
bash scripts/build.sh tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" --timeout 300
stage_done "ThreadSanitizer"

# Short bounded runs of the libFuzzer targets (20 s each), where clang, and
# with it libFuzzer, is present.
if [ "$fuzz" = 1 ]; then
  stage "fuzz: bounded runs"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
  cmake --build build-fuzz --parallel "$jobs" --target all_fuzzers
  ctest --test-dir build-fuzz --output-on-failure --parallel 3 --timeout 120 -R '_fuzz_(smoke|regressions)$'
  stage_done "the fuzz runs"
fi
