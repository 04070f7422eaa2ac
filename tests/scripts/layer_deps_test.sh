#!/usr/bin/env bash
# The build's layer check: a scratch project of three layers configures when
# each links only the ones below it, and stops with both names when platform
# links graphics, a layer above it, or when a program links a builder.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# scratch <platform's DEPS> <the tool's link>: writes the project.
scratch() {
  rm -rf "$work/p" "$work/b"
  mkdir -p "$work/p/src/foundation" "$work/p/src/platform" "$work/p/src/graphics" "$work/p/src/builders"
  cat > "$work/p/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(scratch LANGUAGES CXX)
include($root/cmake/vx_helpers.cmake)
set(VX_LAYERS foundation platform graphics)
foreach(layer \${VX_LAYERS} builders)
  add_subdirectory(src/\${layer})
endforeach()
add_executable(tool tool.cpp)
target_link_libraries(tool PRIVATE $2)
CMAKE
  for lib in foundation platform graphics; do echo "int ${lib}_part() { return 0; }" > "$work/p/src/$lib/$lib.cpp"; done
  echo 'int main() { return 0; }' > "$work/p/tool.cpp"
  echo 'int main() { return 0; }' > "$work/p/src/builders/maker_main.cpp"
  echo 'vx_library(foundation)' > "$work/p/src/foundation/CMakeLists.txt"
  echo "vx_library(platform DEPS $1)" > "$work/p/src/platform/CMakeLists.txt"
  echo 'vx_library(graphics DEPS platform foundation)' > "$work/p/src/graphics/CMakeLists.txt"
  echo 'vx_builder(vx_maker maker_main.cpp DEPS graphics)' > "$work/p/src/builders/CMakeLists.txt"
}
configure() { cmake -S "$work/p" -B "$work/b" > "$work/out" 2>&1; }

scratch foundation graphics
configure || { cat "$work/out"; echo "the scratch project in layer order did not configure"; exit 1; }

scratch "graphics foundation" graphics
if configure; then echo "platform linking graphics configured"; exit 1; fi
grep -q "platform links graphics" "$work/out" || { cat "$work/out"; echo "the failure does not name both"; exit 1; }

scratch foundation "graphics vx_maker"
if configure; then echo "a program linking a builder configured"; exit 1; fi
grep -q "tool links vx_maker" "$work/out" || { cat "$work/out"; echo "the failure does not name both"; exit 1; }
echo "the layer check stops the configure on an upward link and on a linked builder"
