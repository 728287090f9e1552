#!/bin/bash
# Builds the fuzz targets (clang, every library with the fuzzer's coverage
# and the sanitizers) and runs each one side by side for SECONDS (default
# 3600), seeded with the tree's own skins, frames and menus. Corpora, logs
# and any crashing inputs go in a private folder, kept and named at the end;
# a run goes on past a finding, so one hour finds more than the first fault.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# QVE_FUZZ_RESUME=<folder of an earlier run> starts from its corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(xml_document_fuzz skin_values_fuzz skin_fuzz script_bridge_fuzz frame_description_fuzz)
build=${QVE_FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  flock /tmp/qve-apt.lock apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DQVE_BUILD_FUZZ=ON -DQVE_BUILD_GTK=OFF \
  -DQVE_BUILD_BENCH=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${QVE_JOBS:-4}" --target "${targets[@]}"

out=$(mktemp -d "${TMPDIR:-/tmp}/qve-fuzz.XXXXXX")
seeds=(res/frames/*.xml res/skins/*.xml res/menus/*.xml tests/fixtures/frames/*.xml tests/fixtures/skin/*.xml)
for target in "${targets[@]}"; do
  mkdir -p "$out/$target/corpus" "$out/$target/findings"
  case $target in
    # Their first byte picks a mode: seed both.
    xml_document_fuzz | frame_description_fuzz)
      for seed in "${seeds[@]}"; do
        name=$(basename "$seed" .xml)
        { printf '\000'; cat "$seed"; } >"$out/$target/corpus/$name-0"
        { printf '\001'; cat "$seed"; } >"$out/$target/corpus/$name-1"
      done ;;
    skin_fuzz) cp "${seeds[@]}" "$out/$target/corpus/" ;;
    script_bridge_fuzz)
      printf '[1,"two",true,null,-2.5e3,{"a":[]}]' >"$out/$target/corpus/array"
      printf '["500"]' >"$out/$target/corpus/text" ;;
  esac
  if [ -n "${QVE_FUZZ_RESUME:-}" ] && [ -d "$QVE_FUZZ_RESUME/$target/corpus" ]; then
    cp "$QVE_FUZZ_RESUME/$target/corpus/." "$out/$target/corpus/" -r
  fi
done
pids=()
for target in "${targets[@]}"; do
  (cd "$out/$target" &&
    exec "$OLDPWD/$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
      -max_total_time="$seconds" -artifact_prefix="$out/$target/findings/" corpus >log 2>&1) &
  pids+=($!)
done
echo "fuzzing ${#targets[@]} targets for ${seconds}s in $out"
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do
  printf '%s: %s, corpus %s inputs, findings %s\n' "$target" \
    "$(grep -E '#[0-9]+: cov' "$out/$target/log" | tail -1 | cut -c1-120)" \
    "$(ls "$out/$target/corpus" | wc -l)" "$(ls "$out/$target/findings" | wc -l)"
done
echo "corpora, logs and findings: $out"
exit $status
