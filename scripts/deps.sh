#!/usr/bin/env bash
# Installs every Debian package the client needs to build, test and run.
set -euo pipefail
build=(
  cmake g++ binutils make pkg-config help2man
  libgtk-3-dev libwebkit2gtk-4.1-dev libcairo2-dev libpango1.0-dev libsoup-3.0-dev zlib1g-dev libsqlite3-dev
)
# What the running client uses besides its libraries: the skins' fonts and
# the opener of outside links.
runtime=(
  fonts-wqy-microhei fonts-dejavu-core fontconfig xdg-utils
)
# Tests and benchmarks only: a packager building the client alone needs none.
testing=(
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick openbox
  desktop-file-utils appstream dpkg-dev lintian
  dbus-daemon at-spi2-core libatspi2.0-dev mutter kwin-wayland xwayland
)
packages=("${build[@]}" "${runtime[@]}" "${testing[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
