#!/usr/bin/env bash
# A packager's check of the Debian package on a system that has nothing but
# what the package asks for: a minimal Debian root (mmdebstrap, else
# debootstrap), the .deb installed there with apt and without recommended
# packages, then the installed client run there: every library it and its
# web-process extension load is found, --help and --version answer, without
# a display it says so and exits with 1, and on an Xvfb inside the root it
# starts and shows the launcher.
# Not part of ctest: it needs root and the network to a Debian mirror.
#   check_in_minimal_root.sh <build folder | package .deb> [suite] [mirror]
# MMDEBSTRAP and DEBOOTSTRAP name the tools when they are not on PATH;
# QVE_KEEP_ROOT=1 keeps the root (its folder is printed) for a look inside.
set -euo pipefail
source=${1:?usage: check_in_minimal_root.sh <build folder | package .deb> [suite] [mirror]}
suite=${2:-bookworm}
mirror=${3:-http://deb.debian.org/debian}
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" = 0 ] || fail "needs root (the root is made, and run, with chroot)"
command -v unshare >/dev/null || fail "needs unshare (util-linux)"
maker=
if mmdebstrap=${MMDEBSTRAP:-$(command -v mmdebstrap || true)} && [ -n "$mmdebstrap" ]; then
  maker=mmdebstrap
elif debootstrap=${DEBOOTSTRAP:-$(command -v debootstrap || true)} && [ -n "$debootstrap" ]; then
  maker=debootstrap
else
  fail "needs mmdebstrap or debootstrap (apt-get install mmdebstrap; either also runs from its unpacked .deb, named in MMDEBSTRAP or DEBOOTSTRAP)"
fi

work=$(mktemp -d)
root=$work/root
cleanup() {
  if [ "${QVE_KEEP_ROOT:-}" = 1 ]; then echo "root kept in $root"; else rm -rf "$work"; fi
}
trap cleanup EXIT

if [ -d "$source" ]; then
  step "building the package from $source"
  cpack --config "$source/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
  deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -1)
  [ -n "$deb" ] || fail "cpack wrote no .deb"
else
  deb=$source
  [ -f "$deb" ] || fail "no package $deb"
fi
program=$(dpkg-deb -f "$deb" Package)
echo "package: $(basename "$deb")"

step "making a minimal $suite root with $maker from $mirror"
if [ "$maker" = mmdebstrap ]; then
  "$mmdebstrap" --mode=root --variant=apt "$suite" "$root" "$mirror" >"$work/root.log" 2>&1 ||
    { tail -40 "$work/root.log"; fail "mmdebstrap failed"; }
else
  "$debootstrap" --variant=minbase "$suite" "$root" "$mirror" >"$work/root.log" 2>&1 ||
    { tail -40 "$work/root.log"; fail "debootstrap failed"; }
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# Runs a command in the root, in namespaces of its own: its mounts go with
# it, and every process it leaves is ended with it.
in_root() {
  unshare --mount --pid --fork --kill-child sh -c '
    root=$1; shift
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" && mount -t sysfs sys "$root/sys" &&
      mount -t tmpfs tmpfs "$root/tmp" && mount -t tmpfs tmpfs "$root/run" || exit 125
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"' sh "$root" "$@"
}

step "installing $(basename "$deb") with apt (no recommended packages)"
cp "$deb" "$root/var/cache/$program.deb"
in_root sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends '"/var/cache/$program.deb" \
  >"$work/apt.log" 2>&1 || { tail -40 "$work/apt.log"; fail "apt could not install the package"; }
in_root dpkg-query -W -f '${Status}\n' "$program" | grep -qx "install ok installed" || fail "$program is not installed"

step "the installed client and its extension find every library"
missing=$(in_root sh -c "for f in /usr/bin/$program /usr/lib/$program/web-extensions/*.so; do ldd \"\$f\"; done" |
  grep "not found" || true)
[ -z "$missing" ] || fail "libraries the package does not bring: $missing"

step "--help, --version, and a start without a display"
in_root "/usr/bin/$program" --help | grep -q -- "--version" || fail "--help does not answer"
version=$(in_root "/usr/bin/$program" --version) || fail "--version does not answer"
grep -q "^$program " <<<"$version" || fail "--version says: $version"
echo "$version"
set +e
nodisplay=$(in_root "/usr/bin/$program" 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "without a display the client exited with $code: $nodisplay"
grep -q "display" <<<"$nodisplay" || fail "without a display the client said: $nodisplay"

# The X server and the tools that look at it come after the library check,
# so that they bring nothing the package should have asked for.
step "a start on an Xvfb inside the root"
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xdotool' \
  >"$work/apt-x.log" 2>&1 || { tail -40 "$work/apt-x.log"; fail "apt could not install Xvfb"; }
# The launcher and its login view (windows of the program's WM_CLASS) must
# be shown and the client still running a few seconds later; no platform
# answers here, so the login view goes to the error page, which the session
# log tells.
in_root sh -c '
  program=$1
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
  for i in $(seq 50); do [ -s /tmp/display ] && break; sleep 0.1; done
  [ -s /tmp/display ] || { echo "Xvfb did not start"; cat /tmp/xvfb.log; exit 1; }
  export DISPLAY=:$(cat /tmp/display) QVE_LOG=/tmp/session.log
  "/usr/bin/$program" >/tmp/client.log 2>&1 &
  client=$!
  shown() { [ "$(xdotool search --onlyvisible --classname "$program" 2>/dev/null | wc -l)" -ge 2 ]; }
  for i in $(seq 300); do
    shown && break
    kill -0 $client 2>/dev/null || break
    sleep 0.1
  done
  shown || { echo "no launcher with its login view shown"; cat /tmp/client.log /tmp/session.log; exit 1; }
  sleep 3
  kill -0 $client 2>/dev/null || { echo "the client ended"; cat /tmp/client.log /tmp/session.log; exit 1; }
  kill -TERM $client
  wait $client
  code=$?
  [ $code = 0 ] || { echo "the client ended with $code on SIGTERM"; cat /tmp/client.log; exit 1; }
  grep -q "the error page shows" /tmp/session.log || { echo "the login view did not go to the error page"; cat /tmp/session.log; exit 1; }
  grep -q "SESSION FINISH" /tmp/session.log || { echo "no session finish"; cat /tmp/session.log; exit 1; }
' sh "$program" || fail "the installed client did not start on a display inside the root"
echo "the package installs and runs in a minimal $suite root"
