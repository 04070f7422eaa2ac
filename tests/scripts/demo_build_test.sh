#!/usr/bin/env bash
# The demo's build asks for the engine library, the desktop window library and
# the demo's jar, and for nothing under tests/ or bench/: it configures a
# tree of its own the way the demo does and lists every command that tree
# would run for the demo's targets.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"
grep -q 'scripts/build.sh demo' scripts/demo.sh || { echo "demo.sh does not build through 'build.sh demo'"; exit 1; }
if grep -E 'scripts/build.sh( release)?[[:space:]]*($|[|;&)])' scripts/demo.sh; then
  echo "demo.sh also builds the whole tree"; exit 1
fi
VX_BUILD_DIR="$work/tree" VX_BUILD_DRY_RUN=1 bash scripts/build.sh demo > "$work/commands"
for product in src/shell/libtrevalo.so host/native_window/libvx_native_window.so trevalo_demo.jar; do
  grep -q "$product" "$work/commands" || { echo "the demo build does not make $product"; exit 1; }
done
if grep -E "(^| )(\S*/)?(tests|bench)/" "$work/commands" | grep -v "^#" | head -3 | grep .; then
  echo "the demo build compiles tests or benchmarks"; exit 1
fi
echo "demo build: $(wc -l < "$work/commands") commands, none for tests or benchmarks"
