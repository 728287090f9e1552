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
tmp=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# The demo platform takes a free port and names it; the client is pointed
# at that port.
"$build/demo/qve_demo_platform" --port 0 >"$tmp/demo.out" &
pids+=($!)
for _ in $(seq 100); do grep -q 'listening' "$tmp/demo.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^demo platform listening on .* port \([0-9]*\)$/\1/p' "$tmp/demo.out")
if [ -z "$port" ]; then
  echo "The demo platform did not start."
  exit 1
fi
export QVE_PLATFORM_PORT=$port

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display and writes its number to the given descriptor.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  if [ ! -s "$tmp/display" ]; then
    echo "Xvfb did not start."
    exit 1
  fi
  export DISPLAY=":$(head -1 "$tmp/display")"
  "$build/app/qveclient" &
  client=$!
  sleep 4
  import -window root "$build/launcher.png" && echo "No display: screenshot written to $build/launcher.png"
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  exit 0
fi
"$build/app/qveclient"
