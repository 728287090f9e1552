#!/usr/bin/env bash
# The sanitizer build (AddressSanitizer, UBSan, LeakSanitizer) of the client
# through a session of a minute and one of 120 game windows on a private
# display, then the check that the leak suppressions still report a leak of
# ours. Builds only what that
# needs, in build-sanitize (QVE_SANITIZE_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QVE_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -DQVE_SANITIZE=ON -DQVE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target session_e2e_tests planted_fontconfig_leak

tmp=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; exit 1; }
export QVE_TEST_DISPLAY=":$(head -1 "$tmp/display")" QVE_TEST_DISPLAY_REQUIRED=1
cd "$build"
ctest --output-on-failure --timeout 600 -R 'SanitizedSession|SanitizedGameWindows|LeakSuppressions'
