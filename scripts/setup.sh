#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: packages already present are left as they are. Prints what it
# installs (or that nothing was missing).
set -euo pipefail

PACKAGES=(
  g++ clang cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libprotobuf-dev protobuf-compiler
  zlib1g-dev libminizip-dev liblzf-dev libutfcpp-dev python3
  libproj-dev libcgal-dev libexpat1-dev libxml2-dev libpugixml-dev libmimalloc-dev libbz2-dev
  libpng-dev libcairo2-dev libgeos-dev libboost-dev
  default-jdk-headless
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  gpsbabel osmium-tool routino libroutino-dev
  imagemagick python3
  python3-freetype fonts-dejavu-core libfreetype-dev
  python3-networkx python3-pil
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} Debian packages are installed"
  exit 0
fi
# A fresh machine installs for minutes: say what comes, and let apt show
# its progress.
echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"
echo "setup: installed ${missing[*]}"
