#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs the desktop demo: the real
# libtrevalo.so under a JVM, driven as the Android activity drives it, replaying
# the bundled sample drive. The engine's files go to a fresh folder, kept and
# named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
data="$(mktemp -d -t trevalo-demo-XXXXXX)"
java -cp build/host/trevalo_demo.jar -Dtrevalo.lib="$PWD/build/src/shell/libtrevalo.so" \
  trevalo.zolvek.nav.Demo "$data" host/demo/data/sample_track.csv
echo "engine data folder: $data"
