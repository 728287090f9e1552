#!/usr/bin/env bash
# Builds the Debian package and checks it: its contents and dependencies,
# then an install into a private dpkg root and a removal that leaves
# nothing behind.
#   check_deb.sh <build folder> <application id> <program name>
set -euo pipefail
build=$1 id=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(find "$work/out" -maxdepth 1 -name "${program}_*.deb" | head -1)
[ -n "$deb" ] || fail "no .deb written"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/$program ./usr/share/$program/skin/html/none_net.html \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/doc/$program/copyright \
    ./usr/share/doc/$program/changelog.gz ./usr/share/man/man1/$program.1.gz \
    ./usr/lib/$program/web-extensions/libqvewebextension.so; do
  grep -qx "$path" <<<"$contents" || fail "package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libgtk-3-0 libwebkit2gtk-4.1-0 fonts-wqy-microhei; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = "$program" ] || fail "package name"

# Debian's own checks: no error and no warning.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }

# A private dpkg database: install, check the files, remove, check again.
# Dependencies are not in that empty root, so they are not enforced here.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"; }
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
dpkg_root -s "$program" | grep -q "^Status: install ok installed" || fail "not installed"
[ -x "$root/usr/bin/$program" ] || fail "installed tree lacks the executable"
dpkg_root -r "$program" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
left=$(find "$root/usr" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "files left after removal: $left"
echo "Debian package OK"
