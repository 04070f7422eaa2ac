#!/usr/bin/env bash
# A library includes only itself and the libraries below it in VX_LAYERS
# (src/CMakeLists.txt), and a few folders stay off their neighbours: the
# drawing helpers off the layers, the chart off the lane index, the jam data
# off the searches, the jam manager and the jam drawing. The check runs on
# the tree, then on a planted upward include and a planted back-include,
# which must both be reported (the test removes them again).
set -euo pipefail
root="$1"
cd "$root"

# The layers, lowest first, as the build reads them.
layers=($(awk '/^set\(VX_LAYERS /{on=1} on{print; if (/\)/) exit}' src/CMakeLists.txt \
  | sed 's/set(VX_LAYERS//; s/).*//' | tr -s ' ' '\n' | grep -v '^$'))
# Folder -> the include prefixes it must not name.
back_includes=(
  "mapview/draw mapview/layers/"
  "routing/chart routing/index/"
  "routing/jam_data routing/search/ routing/jams/ routing/jam_draw/"
)

# Prints "file:line: text" for every include that breaks a rule.
check() {
  local i j lib
  for ((i = 0; i < ${#layers[@]}; i++)); do
    lib="${layers[$i]}"
    [ -d "src/$lib" ] || continue
    local upper=()
    for ((j = i + 1; j < ${#layers[@]}; j++)); do upper+=("${layers[$j]}"); done
    [ ${#upper[@]} -gt 0 ] || continue
    local pattern
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "${upper[*]}"))/"
    grep -rnE "$pattern" "src/$lib" | sed "s|\$|   (upward: $lib must not include a higher layer)|" || true
  done
  local rule folder prefix prefixes
  for rule in "${back_includes[@]}"; do
    read -r folder prefixes <<< "$rule"
    [ -d "src/$folder" ] || continue
    for prefix in $prefixes; do
      grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$prefix" "src/$folder" \
        | sed "s|\$|   (back-include: $folder must not include $prefix)|" || true
    done
  done
}

[ ${#layers[@]} -gt 5 ] || { echo "could not read VX_LAYERS from src/CMakeLists.txt"; exit 1; }
found="$(check)"
if [ -n "$found" ]; then
  echo "$found"
  echo "includes that break the layer order"
  exit 1
fi

# The check must see a planted upward include and a planted back-include.
up="src/${layers[1]}/planted_upward_$$.h"
back="src/routing/chart/planted_back_$$.h"
trap 'rm -f "$up" "$back"' EXIT
printf '#include "%s/any.h"\n' "${layers[${#layers[@]}-1]}" > "$up"
printf '#include "routing/index/any.h"\n' > "$back"
found="$(check)"
rm -f "$up" "$back"
for planted in "$up:1:" "$back:1:"; do
  grep -q "^$planted" <<< "$found" || { echo "the check missed the include planted in $planted"; exit 1; }
done
echo "layers: ${layers[*]}; no include breaks their order"
