#!/usr/bin/env bash
# Builds and runs the loader benchmark: VARNIK_Download (512 KB HEX) and
# VARNIK_HDD_Download (1 MB image) through tarvisim paced at 115200 baud,
# each against its floor, and lpc21isp on the same simulator.
#   bench/run_loader_bench.sh [BUILD_DIR] [loader_bench options]
# BUILD_DIR defaults to build/. Takes about six minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
[ $# -gt 0 ] && shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$dir" --target tarvisim loader_bench
exec "$dir/bin/loader_bench" "$@"
