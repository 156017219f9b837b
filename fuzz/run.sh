#!/usr/bin/env bash
# ./test --fuzz SECONDS lands here: builds the fuzz targets with clang,
# libFuzzer, ASan and UBSan in build-fuzz/ and runs each for SECONDS, seeded
# from fuzz/corpus/<target>/. New inputs go to build-fuzz/fuzz/corpus/, so
# the seeds kept in the repository stay small; a finding is saved under
# build-fuzz/fuzz/findings/ and fails the run.
set -euo pipefail
seconds=$1
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/setup.sh"
dir="$top/build-fuzz"
razo_configure "$dir" -DRAZOZIRAZ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$dir" --target razo_fuzzers -j "$(nproc)"

failed=()
for seeds in "$top"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work="$dir/fuzz/corpus/$target"
  findings="$dir/fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  if ! "$dir/fuzz/bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds"; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]} (inputs under build-fuzz/fuzz/findings/)" >&2
  exit 1
fi
echo "Fuzzing found nothing."
