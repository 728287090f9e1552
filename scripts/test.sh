#!/usr/bin/env bash
# Fresh machine to green tests: install, configure, build, run every test.
# Each copy of the suite gets an X display of its own (Xvfb picks a free
# one), stopped at exit; servers in the tests pick free ports themselves.
#   QVE_TEST_ROUNDS=N   run the suite N times in a row (default 1)
#   QVE_TEST_COPIES=N   run N copies of that side by side (default 1)
# Then, once, the client's display tests under the Wayland desktops' own
# window managers, mutter and kwin, each with XWayland
# (desktop_session.sh), and the sanitized client's minute-long session
# (sanitized_session.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${QVE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
build=$(cd "$build" && pwd)
# Each run has a display of its own: a display test that finds none fails
# here, so a broken set-up cannot turn into a green run of skips.
export QVE_TEST_DISPLAY_REQUIRED=1
root=$(pwd)
rounds=${QVE_TEST_ROUNDS:-1}
copies=${QVE_TEST_COPIES:-1}

# Every failed test of every run, printed again at the very end, so that
# the last lines of a long log name what failed.
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

# One ctest run; its failed tests go to the list above, with the run's name.
# ctest runs through ctest_wrapper when that names a command.
ctest_wrapper=()
run_ctest() {
  local name=$1 out status=0
  shift
  out=$(mktemp)
  (cd "$build" && "${ctest_wrapper[@]}" ctest --output-on-failure --timeout 600 "$@") 2>&1 | tee "$out" || status=1
  if [ $status -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$out" | grep -E '^[[:space:]]+[0-9]+ - ' |
      sed "s/^[[:space:]]*/$name: /" >"$out.failed" || true
    [ -s "$out.failed" ] || echo "$name: ctest failed without naming a test" >"$out.failed"
    cat "$out.failed" >>"$failures"
    rm -f "$out.failed"
  fi
  rm -f "$out"
  return $status
}

# One run of the whole suite on a private display: unit and pixel tests in
# parallel, then the display tests one at a time, without and then with a
# window manager (openbox) on that display.
run_suite() {
  local name=$1 tmp xvfb wm status=0
  tmp=$(mktemp -d)
  # -noreset: the server would otherwise reset whenever its last client
  # leaves, between two display tests without a window manager, and drop
  # the connection of the next test that came in meanwhile.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  if [ ! -s "$tmp/display" ]; then
    echo "$name: Xvfb did not start" | tee -a "$failures"
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
    return 1
  fi
  export QVE_TEST_DISPLAY=":$(head -1 "$tmp/display")"
  echo "$name: display $QVE_TEST_DISPLAY"
  run_ctest "$name" -j "$(nproc)" -LE e2e || status=1
  run_ctest "$name" -L e2e || status=1
  DISPLAY=$QVE_TEST_DISPLAY openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    DISPLAY=$QVE_TEST_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  echo "$name: under openbox"
  run_ctest "$name, under openbox" -L e2e || status=1
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
  return $status
}

run_rounds() {
  local copy=$1 status=0
  for round in $(seq "$rounds"); do
    run_suite "copy $copy, round $round" || status=1
  done
  return $status
}

status=0
if [ "$copies" -eq 1 ]; then
  run_rounds 1 || status=1
else
  logs=$(mktemp -d)
  trap 'rm -rf "$logs" "$failures"' EXIT
  pids=()
  for copy in $(seq "$copies"); do
    run_rounds "$copy" >"$logs/copy$copy.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    echo "=== copy $((i + 1)) ==="
    cat "$logs/copy$((i + 1)).log"
  done
fi

# Once: the client's display tests, the launcher, its login view, the game
# window, menus, message boxes, moves, maximise and minimise, on a desktop's
# compositor of its own each.
desktop_tests='^((ClientE2ETest|GameWindowE2ETest|WaylandDesktopClientE2ETest)\.|WebWndWebKitTest\.PageBoxes)'
for desktop in mutter kwin; do
  ctest_wrapper=(bash "$root/scripts/desktop_session.sh" "$desktop")
  run_ctest "under $desktop" -L e2e -R "$desktop_tests" || status=1
  ctest_wrapper=()
done

# Last, once: the sanitizer build of the client through a session of a
# minute, and the check that the leak suppressions still report our leaks.
bash scripts/sanitized_session.sh || { status=1; echo "sanitized session failed" >>"$failures"; }
if [ -s "$failures" ]; then
  echo "=== failed ==="
  cat "$failures"
fi
exit $status
