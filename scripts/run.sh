#!/usr/bin/env bash
# Fresh machine to a running client against the bundled demo platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${QVE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/app/qveclient" ]; then
  echo "The client's windows are not built yet; nothing to run."
  exit 0
fi
exec "$build/app/qveclient"
