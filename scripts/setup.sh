#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing the terminal need, from
# Debian's packages; installs nothing that is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n locales
  fonts-liberation2 fonts-symbola
  xvfb xauth x11-utils x11-xkb-utils xdotool xclip imagemagick openbox
  python3 procps file dpkg-dev socat libxcb1-dev
  libudev-dev umockdev gir1.2-umockdev-1.0 python3-gi
  librsvg2-bin help2man lintian appstream desktop-file-utils
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus-x11 dbus ibus gir1.2-ibus-1.0
  ser2net clang-14 libfuzzer-14-dev libclang-rt-14-dev llvm-14
  g++-mingw-w64-x86-64 wine wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests compare the window's texts in German and English.
for wanted in de_DE en_US; do
  locale -a | grep -qx "$wanted.utf8" || $sudo localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
done
