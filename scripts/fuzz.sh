#!/bin/bash
# Builds the fuzz targets (clang, every library with the fuzzer's coverage
# and the sanitizers) and runs each one side by side for SECONDS (default
# 3600). Each target starts from its seed corpus in fuzz/corpus/<target>/,
# the XML readers also from the tree's own skins, frames and menus.
# Corpora, logs and any crashing inputs go in a private folder, kept and
# named at the end; a run goes on past a finding, so one hour finds more
# than the first fault. The exit status is 1 when a target found a fault or
# did not run at all (each such target is named).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: every target in fuzz/)
# QVE_FUZZ_BUILD_DIR=<folder>, absolute or relative to the tree (default
# build-fuzz); QVE_FUZZ_RESUME=<folder of an earlier run> starts from its
# corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
seconds=${1:-3600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
build=${QVE_FUZZ_BUILD_DIR:-build-fuzz}
case $build in
  /*) ;;
  *) build=$tree/$build ;;
esac

for target in "${targets[@]}"; do
  if [ ! -f "fuzz/$target.cpp" ]; then
    echo "fuzz.sh: no target $target in fuzz/" >&2
    exit 2
  fi
  if ! compgen -G "fuzz/corpus/$target/*" >/dev/null; then
    echo "fuzz.sh: $target has no seed corpus in fuzz/corpus/$target/" >&2
    exit 2
  fi
done

# clang and its runtime libraries (libFuzzer and the sanitizers).
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive flock /tmp/qve-apt.lock "${sudo_cmd[@]}" apt-get install -y \
    --no-install-recommends "${missing[@]}"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DQVE_BUILD_FUZZ=ON -DQVE_BUILD_GTK=OFF \
  -DQVE_BUILD_BENCH=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${QVE_JOBS:-4}" --target "${targets[@]}"

out=$(mktemp -d "${TMPDIR:-/tmp}/qve-fuzz.XXXXXX")
xml=(res/frames/*.xml res/skins/*.xml res/menus/*.xml tests/fixtures/frames/*.xml tests/fixtures/skin/*.xml)
for target in "${targets[@]}"; do
  mkdir -p "$out/$target/corpus" "$out/$target/findings"
  cp "fuzz/corpus/$target/." "$out/$target/corpus/" -r
  case $target in
    # Their first byte picks a mode: seed both.
    xml_document_fuzz | frame_description_fuzz)
      for seed in "${xml[@]}"; do
        name=$(basename "$seed" .xml)
        { printf '\000'; cat "$seed"; } >"$out/$target/corpus/$name-0"
        { printf '\001'; cat "$seed"; } >"$out/$target/corpus/$name-1"
      done ;;
    skin_fuzz) cp "${xml[@]}" "$out/$target/corpus/" ;;
  esac
  if [ -n "${QVE_FUZZ_RESUME:-}" ] && [ -d "$QVE_FUZZ_RESUME/$target/corpus" ]; then
    cp "$QVE_FUZZ_RESUME/$target/corpus/." "$out/$target/corpus/" -r
  fi
done
pids=()
for target in "${targets[@]}"; do
  (cd "$out/$target" &&
    exec "$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
      -max_total_time="$seconds" -artifact_prefix="$out/$target/findings/" corpus >log 2>&1) &
  pids+=($!)
done
echo "fuzzing ${#targets[@]} targets for ${seconds}s in $out"
declare -A ended=()
for i in "${!pids[@]}"; do
  code=0
  wait "${pids[$i]}" || code=$?
  ended[${targets[$i]}]=$code
done
status=0
for target in "${targets[@]}"; do
  # libFuzzer's status lines ("#N: cov: ...") say the target ran inputs.
  progress=$(grep -E '#[0-9]+: cov' "$out/$target/log" | tail -1 | cut -c1-120 || true)
  findings=$(find "$out/$target/findings" -type f | wc -l)
  if [ -z "$progress" ]; then
    printf '%s: DID NOT RUN (exit status %s): %s\n' "$target" "${ended[$target]}" \
      "$(tail -1 "$out/$target/log" | cut -c1-160)"
    status=1
    continue
  fi
  [ "$findings" -eq 0 ] && [ "${ended[$target]}" -eq 0 ] || status=1
  printf '%s: %s, corpus %s inputs, findings %s, exit status %s\n' "$target" "$progress" \
    "$(ls "$out/$target/corpus" | wc -l)" "$findings" "${ended[$target]}"
done
echo "corpora, logs and findings: $out"
exit $status
