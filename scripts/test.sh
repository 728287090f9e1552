#!/usr/bin/env bash
# Fresh machine to green tests: install, configure, build, run every test.
# The end-to-end tests get an X display of their own (Xvfb), stopped at exit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${QVE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export QVE_TEST_DISPLAY="$display"
cd "$build"
# Unit and pixel tests in parallel; then the display tests one at a time, on
# a quiet machine, since window-manager timing is part of what they check.
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE e2e || status=1
ctest --output-on-failure --timeout 600 -L e2e || status=1
exit $status
