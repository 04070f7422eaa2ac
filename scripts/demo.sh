#!/usr/bin/env bash
# Sets up the machine, builds what the desktop demo runs (the engine library,
# the desktop window library and the demo's jar; no test or benchmark) and
# runs the demo: the real libtrevalo.so under a JVM, driven as the Android
# activity drives it. The data folder is made fresh with our own writers
# (resource pack, language pack, the DejaVu-built "system.vxf", and the
# Monaco map from ../shared/data/osm/monaco.osm.pbf in its maps folder);
# start-up, the main loop with timer ticks, touches, a directive that shows
# Monaco, a route to the drive's end set as another application sets it, the
# drive (written from the extract: Fontvieille to Monte Carlo with a detour
# off the planned way, so the route is made, followed, remade where the car
# leaves it, and reached) replayed as GPS fixes while the navigation view
# follows the car, then shutdown. Every frame is saved
# as PNG. The data folder is one folder, $VX_DEMO_DATA or
# ${TMPDIR:-/tmp}/trevalo-demo, made anew at each run (the last run's is
# removed), named at the start and kept at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

data="${VX_DEMO_DATA:-${TMPDIR:-/tmp}/trevalo-demo}"
marker=".trevalo-demo"
echo "== the demo's data folder: $data (made anew; its frames go to $data/frames)"
# Only a folder an earlier run made (it holds the marker) is removed: a
# folder of the user's named by VX_DEMO_DATA is never emptied.
if [ -e "$data" ] && [ ! -f "$data/$marker" ] && [ -n "$(ls -A "$data" 2>/dev/null)" ]; then
  echo "$data exists and was not made by the demo; name another folder with VX_DEMO_DATA" >&2
  exit 1
fi
rm -rf "$data"
mkdir -p "$data"
touch "$data/$marker"

# Each phase says what it does and, when done, how long it took.
phase_start=0
phase() {
  phase_start=$SECONDS
  printf '== %s …\n' "$1"
}
phase_done() {
  local took=$((SECONDS - phase_start))
  printf '   done in %d m %02d s\n' $((took / 60)) $((took % 60))
}

phase "installing the build dependencies (scripts/setup.sh)"
bash scripts/setup.sh 2>&1 | sed 's/^/   /'
phase_done

phase "building the engine, the desktop window library and the demo into build-demo/"
bash scripts/build.sh demo | grep -v '^\[' || true
[ -f build-demo/src/shell/libtrevalo.so ] && [ -f build-demo/host/trevalo_demo.jar ] || {
  echo "the build failed; run 'bash scripts/build.sh demo' to see why" >&2
  exit 1
}
phase_done

phase "making the data folder $data with our own writers"
# One data file from its writer; a writer not in the tree is skipped, and
# start-up then reports what it missed.
make_file() {
  local writer="$1" target="$2" python="${3:-python3}"
  shift $(($# < 3 ? $# : 3))
  if [ -f "$writer" ]; then
    "$python" "$writer" "$data/$target" "$@" >/dev/null
    echo "   made $target with $writer"
  else
    echo "   skipped $target: its writer $writer is not in this tree"
  fi
}
make_file tools/resource_pack/make_resource_pack.py Resources.rsr
# The pictures of the map and the demo's interface: the menu pages, the
# layouts of each screen size and two languages.
make_file tools/language_pack/make_language_pack.py LangPack.rsr python3 --demo
# The page the news items are shown in, "$header" and "$text" filled in.
cp host/demo/data/news_layout.htm "$data/news_layout.htm"
echo "   copied news_layout.htm from host/demo/data"
# The splash screen's pictures for the demo's 800 x 480 screen.
make_file tools/splash_pack/make_splash_pack.py Splash.rsr python3 --sizes 800x480
# The font writer needs the system interpreter's FreeType binding.
make_file tools/font_library/make_font_library.py system.vxf /usr/bin/python3
# The map: the OpenStreetMap extract beside the project (data (c) OpenStreetMap
# contributors, ODbL 1.0), as the tests find it.
pbf=""
for p in ../shared/data/osm ../../shared/data/osm "${VX_SHARED_DATA:-/nonexistent}/osm" /work/shared/data/osm; do
  [ -f "$p/monaco.osm.pbf" ] && { pbf="$p/monaco.osm.pbf"; break; }
done
if [ -n "$pbf" ]; then
  mkdir -p "$data/VXMaps"
  python3 tools/map_writer/write_vxmap.py "$pbf" "$data/VXMaps/monaco.vxmap" \
    --id 301 --title Monaco --whole --coverage --draw-codes --street-names --cell-format block --store-triangles --road-graph "$(mktemp -d)/road_graph.txt" >/dev/null
  echo "   made VXMaps/monaco.vxmap from $pbf (Data (c) OpenStreetMap contributors, ODbL 1.0)"
  # The detour's point lies some 260 m off the shortest way to the end.
  python3 tools/sample_track/make_monaco_drive.py "$pbf" "$data/drive.csv" --via 7.4180,43.7360
  track="$data/drive.csv"
  echo "   made drive.csv ($(($(wc -l < "$track") - 1)) fixes, one a second) with tools/sample_track/make_monaco_drive.py"
else
  echo "   skipped the map: monaco.osm.pbf is not in ../shared/data/osm (set VX_SHARED_DATA)"
fi
phase_done

phase "running the engine under the JVM"
track="${track:-host/demo/data/sample_track.csv}"
status=0
java -Djava.awt.headless=true -cp build-demo/host/trevalo_demo.jar \
  -Dtrevalo.lib="$PWD/build-demo/src/shell/libtrevalo.so" \
  trevalo.zolvek.nav.Demo "$data" "$track" || status=$?
phase_done
echo "engine data folder: $data (the next run replaces it)"
# What the engine wrote there: its shutdown saves "settings.ini" among them.
ls -1 "$data" | sed 's/^/   /'
echo "the frames: $data/frames/frame-*.png ($(ls "$data/frames" 2>/dev/null | grep -c '\.png$' || true) PNG files, with ATTRIBUTION.txt)"
exit $status
