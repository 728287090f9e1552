#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree:
# the executable, its run-time files and web-process extension where it
# looks for them, the menu entry, the metainfo and the icons, each valid for
# the desktop's tools.
#   check_install.sh <build folder> <application id> <program name>
set -euo pipefail
build=$1 id=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The validators keep caches under the home folder, which other test runs on
# the machine share: this run's are its own.
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
prefix=$work/tree
cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/$program" ] || fail "no executable bin/$program"
[ -f "$prefix/share/$program/skin/html/none_net.html" ] || fail "no error page in share/$program"
[ -f "$prefix/share/doc/$program/copyright" ] || fail "no copyright file"
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

report=$(desktop-file-validate "$desktop" 2>&1 || true)
[ -z "$report" ] || fail "desktop entry does not validate: $report"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "metainfo does not validate"
grep -qx "Categories=Game;" "$desktop" || fail "desktop entry is not in the Game category"
grep -qx "StartupNotify=true" "$desktop" || fail "desktop entry does not ask for startup notification"
grep -q "^GenericName\[zh_CN\]=." "$desktop" || fail "desktop entry lacks its zh_CN GenericName"
grep -q "^Comment\[zh_CN\]=." "$desktop" || fail "desktop entry lacks its zh_CN Comment"
# The default build names no home page: no loopback address reaches the
# software centre.
if grep -E '127\.|localhost' "$metainfo"; then fail "metainfo names a loopback address"; fi
grep -qx "StartupWMClass=$program" "$desktop" || fail "desktop entry's StartupWMClass is not $program"
grep -qx "Exec=$program" "$desktop" || fail "desktop entry does not start $program"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"

# Each icon is a PNG of the size its folder names (width and height are the
# big-endian words at bytes 16 and 20).
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "${size}x${size} icon is ${w}x${h}"
done

# The web-process extension under lib/, where the client looks from bin/.
extensions=$(cd "$prefix" && find . -type f -path "*/lib*/$program/web-extensions/*.so")
[ -n "$extensions" ] || fail "no web-process extension under lib/$program/web-extensions"

# Nothing outside the FHS folders, and no test or benchmark program.
unexpected=$(cd "$prefix" && find . -type f | grep -v -E '^\./(bin|share)/' | grep -v -x -F "$extensions" || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
[ "$(find "$prefix/bin" -type f | wc -l)" = 1 ] || fail "bin/ holds more than the client: $(ls "$prefix/bin")"

# The manual page, made from --help, names every option the client answers.
man=$prefix/share/man/man1/$program.1.gz
[ -f "$man" ] || fail "no manual page share/man/man1/$program.1.gz"
for option in --help --version; do
  zcat "$man" | sed 's/\\-/-/g' | grep -q -- "$option" || fail "manual page lacks $option"
done

"$prefix/bin/$program" --version | grep -q "^$program " || fail "the installed client does not answer --version"
echo "installed tree OK"
