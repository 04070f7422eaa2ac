#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs the desktop demo: the real
# libtrevalo.so under a JVM, driven as the Android activity drives it. The
# data folder is made fresh with our own writers (resource pack, language
# pack, the DejaVu-built "system.vxf"); start-up, a few seconds of main loop
# with timer ticks, GPS fixes of the bundled sample drive and touches, then
# shutdown. Every frame is saved as PNG; the folder is kept and named.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
data="$(mktemp -d -t trevalo-demo-XXXXXX)"

# One data file from its writer; a writer not in the tree is skipped, and
# start-up then reports what it missed.
make_file() {
  local writer="$1" target="$2" python="${3:-python3}"
  if [ -f "$writer" ]; then
    "$python" "$writer" "$data/$target" >/dev/null
    echo "made $target with $writer"
  else
    echo "skipped $target: its writer $writer is not in this tree"
  fi
}
make_file tools/resource_pack/make_resource_pack.py Resources.rsr
make_file tools/language_pack/make_language_pack.py LangPack.rsr
# The font writer needs the system interpreter's FreeType binding.
make_file tools/font_library/make_font_library.py system.vxf /usr/bin/python3

java -Djava.awt.headless=true -cp build/host/trevalo_demo.jar \
  -Dtrevalo.lib="$PWD/build/src/shell/libtrevalo.so" \
  trevalo.zolvek.nav.Demo "$data" host/demo/data/sample_track.csv
echo "engine data folder: $data"
