#!/usr/bin/env bash
# Fresh machine to a running client against the bundled demo platform.
# With no display, the client runs under a private Xvfb and a screenshot of
# the launcher is written to build/launcher.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${QVE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target qveclient qve_demo_platform
if [ ! -x "$build/app/qveclient" ]; then
  echo "The client's windows are not built yet; nothing to run."
  exit 0
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

"$build/demo/qve_demo_platform" --port 18080 &
pids+=($!)

if [ -z "${DISPLAY:-}" ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  "$build/app/qveclient" &
  client=$!
  sleep 4
  import -window root "$build/launcher.png" && echo "No display: screenshot written to $build/launcher.png"
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  exit 0
fi
"$build/app/qveclient"
