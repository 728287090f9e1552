#!/usr/bin/env bash
# The layering check on a small tree that breaks each rule once and keeps
# the allowed edges (inside platform/ too: a sub-folder onto one below it, a
# backend onto a sub-folder): it fails, and names exactly the faults it holds.
set -uo pipefail
source_dir=$1
output=$(bash "$source_dir/tools/check_layers.sh" "$source_dir/tests/fixtures/layers")
status=$?
fail() { echo "FAIL: $1"; echo "$output"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
expected="  skin/reader.cpp:3: includes frame/wnd_base.h: skin/ may not include frame/, a layer above it
  components/button.cpp:3: includes frame/wnd_base.h: components/ may not include frame/, a layer above it
  browser/host.cpp:1: includes platform/gtk/gtk_backend.h: only app/main.cpp may include platform/gtk
  services/config.cpp:2: includes tests/support/helper.h from tests/, which is outside the client's layers
  services/config.cpp:3: includes <unistd.h>: only platform/ includes the system's headers
  platform/gdi/dc.cpp:2: includes platform/window/window.h: platform/gdi/ may not include platform/window/, a layer above it
  platform/window/window.cpp:2: includes platform/headless/headless_backend.h: platform/window/ may not include platform/headless/, a backend above the platform's sub-folders
  platform/web/engine.h:2: includes platform/loose.h: platform/ keeps its sources in its sub-folders and backends"
found=$(printf '%s\n' "$output" | sed -n '/^Includes that break the layering:/,$p' | tail -n +2)
[ "$(printf '%s\n' "$found" | sort)" = "$(printf '%s\n' "$expected" | sort)" ] ||
  fail "the faults named differ from the faults of the tree"
printf '%s\n' "$output" | grep -Eq '^  skin -> frame +1$' || fail "the edge list lacks skin -> frame"
printf '%s\n' "$output" | grep -Eq '^  app -> platform/gtk +1$' || fail "the edge list lacks app -> platform/gtk"
printf '%s\n' "$output" | grep -Eq '^  frame -> components +1$' || fail "the edge list lacks frame -> components"
printf '%s\n' "$output" | grep -Eq '^  platform/window -> platform/gdi +1$' ||
  fail "the edge list lacks platform/window -> platform/gdi"
echo "ok"
