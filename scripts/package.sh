#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into build-release/: scripts/package.sh
# Install it with: sudo apt install ./build-release/telmur-terminal_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
cd "$here/build-release"
cpack -G DEB
ls "$here"/build-release/telmur-terminal_*.deb
