#!/usr/bin/env bash
# Runs a command inside a Wayland desktop's compositor with XWayland, as the
# client runs on GNOME or KDE:
#   scripts/desktop_session.sh mutter|kwin COMMAND [ARGUMENT...]
# The compositor starts headless on a 1920x1080 virtual monitor inside a
# D-Bus session of its own, with a private runtime, config and cache folder.
# It names its X display by starting a small program of ours in its session
# (the compositor hands it DISPLAY); COMMAND then runs with that display in
# QVE_TEST_DISPLAY and DISPLAY, the compositor's XAUTHORITY, WAYLAND_DISPLAY
# and XDG_SESSION_TYPE=wayland. The session ends with COMMAND: the program
# of ours is stopped, then the compositor, each by its process id, and the
# folder is removed. Exits with COMMAND's status, or 2 when the desktop did
# not start.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 mutter|kwin COMMAND [ARGUMENT...]" >&2
  exit 2
fi
desktop=$1
shift

dir=$(mktemp -d)
session=
# Stops a process and waits up to 5 s for it to go.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}
cleanup() {
  local compositor reporter
  if [ -s "$dir/display" ]; then
    read -r _ compositor reporter _ <"$dir/display"
    # The program of ours first, while it is still the compositor's child
    # (a process id seen again is no one else's then): both compositors end
    # with it. Then the compositor, whose command line names the folder.
    [ "$(ps -o ppid= -p "$reporter" 2>/dev/null | tr -d ' ')" = "$compositor" ] && stop "$reporter"
    grep -qF "$dir" "/proc/$compositor/cmdline" 2>/dev/null && stop "$compositor"
  fi
  if [ -n "$session" ]; then
    kill "$session" 2>/dev/null || true
    wait "$session" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# What the compositor starts in its session: writes the display it was
# given, its parent's (the compositor's) and its own process id, then
# waits to be stopped. The file appears whole, by a rename.
cat >"$dir/report" <<'EOF'
#!/bin/sh
printf '%s %s %s %s\n' "$DISPLAY" "$PPID" "$$" "${XAUTHORITY:-}" >"$1.part" && mv "$1.part" "$1"
exec sleep infinity
EOF
chmod 700 "$dir/report"
mkdir -m 700 "$dir/runtime" "$dir/config" "$dir/cache" "$dir/data"

case $desktop in
  mutter)
    compositor=(mutter --headless --virtual-monitor 1920x1080 --wayland -- "$dir/report" "$dir/display")
    ;;
  kwin)
    # The installed kwin_wayland carries a file capability that a container
    # may refuse to grant, and then it does not start; a copy has none, and
    # kwin accepts it while its name still ends in kwin_wayland.
    mkdir "$dir/bin"
    cp "$(command -v kwin_wayland)" "$dir/bin/kwin_wayland"
    compositor=("$dir/bin/kwin_wayland" --virtual --xwayland --width 1920 --height 1080
      --exit-with-session "$dir/report $dir/display")
    ;;
  *)
    echo "$0: unknown desktop '$desktop' (mutter or kwin)" >&2
    exit 2
    ;;
esac

# The compositor's own settings and caches stay in the folder; what COMMAND
# runs keeps the caller's.
env XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
  XDG_DATA_HOME="$dir/data" WAYLAND_DISPLAY= DISPLAY= \
  dbus-run-session -- "${compositor[@]}" >"$dir/log" 2>&1 &
session=$!
for _ in $(seq 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$session" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "$0: $desktop gave no X display; its log:" >&2
  cat "$dir/log" >&2
  exit 2
fi
read -r display _ _ xauthority <"$dir/display"
# The compositor's window manager has taken the display once it names its
# check window on the root.
for _ in $(seq 100); do
  DISPLAY=$display XAUTHORITY=$xauthority xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# The compositor's window manager has taken the display once it names its
# check window on the root.
for _ in $(seq 100); do
  DISPLAY=$display XAUTHORITY=$xauthority xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
wayland=$(find "$dir/runtime" -maxdepth 1 -type s -name 'wayland-*' | head -1)
echo "$desktop: X display $display"
given=(QVE_TEST_DISPLAY="$display" DISPLAY="$display" WAYLAND_DISPLAY="$wayland" XDG_SESSION_TYPE=wayland)
# mutter's XWayland asks for its cookie; kwin's lets local clients in.
[ -n "$xauthority" ] && given+=(XAUTHORITY="$xauthority")
status=0
env "${given[@]}" "$@" || status=$?
exit $status
