#!/usr/bin/env bash
# Fails when an executable carries the headless backend or the test engine,
# which belong to tests only; names every such symbol. The executable must
# hold the client's own code, so a stripped or empty file cannot pass.
#
# Usage: tools/check_no_test_code.sh <executable>
set -euo pipefail
executable=$1
symbols=$(nm -C "$executable")
if ! grep -q 'CQVEBrowserApp' <<<"$symbols"; then
  echo "$executable: no client symbols to check (stripped, or not the client)" >&2
  exit 2
fi
if found=$(grep -E 'HeadlessBackend|CTestBrowser|TestPage\b|InstallTestBrowserEngine' <<<"$symbols"); then
  echo "$executable carries test code:" >&2
  echo "$found" >&2
  exit 1
fi
echo "$executable: no test code"
