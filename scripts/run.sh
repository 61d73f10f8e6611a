#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the terminal. Unless you point
# COM2 elsewhere, it is the built-in loopback plug: what you send comes back.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build
export TELMUR_COM2=${TELMUR_COM2:-loop://}
exec "$here/build/telmur-terminal"
