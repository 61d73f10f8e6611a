#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root, checks what lands where, starts the
# installed program, and builds the Debian package and reads its control data.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
libdir=$(cd "$root/usr" && ls -d lib*/ | head -1)
for file in usr/bin/telmur-terminal usr/share/applications/telmur-terminal.desktop \
            usr/share/icons/hicolor/scalable/apps/telmur-terminal.svg \
            usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/telmur-terminal.png \
            usr/share/man/man1/telmur-terminal.1.gz usr/share/metainfo/telmur-terminal.metainfo.xml \
            usr/share/doc/telmur-terminal/copyright usr/share/doc/telmur-terminal/changelog.gz; do
  [ -e "$root/$file" ] || { echo "not installed: $file"; exit 1; }
done
find "$root/usr/$libdir" -name 'libtrmcom.so' | grep -q . || { echo "library not installed"; exit 1; }

# The installed program finds its library beside it and keeps running.
if ldd "$root/usr/bin/telmur-terminal" | grep -q 'libtrmcom.so => not found'; then
  echo "the installed program does not find libtrmcom.so"; exit 1
fi
set +e
QT_QPA_PLATFORM=offscreen timeout 2 "$root/usr/bin/telmur-terminal" >/dev/null 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { echo "the installed program ended with $status instead of running"; exit 1; }

# Each PNG is drawn at the size its folder names.
for size in 16 32 48 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/telmur-terminal.png")
  [ "$got" = "${size}x${size}" ] || { echo "the ${size}x${size} icon is $got"; exit 1; }
done
# The man page is --help's own text.
zcat "$root/usr/share/man/man1/telmur-terminal.1.gz" | grep -q 'Appends every received byte' \
  || { echo "the man page does not carry the --log option"; exit 1; }
# Beyond --help: what the program does, how it ends, where to read on; the
# changelog names what the program has.
man=$(zcat "$root/usr/share/man/man1/telmur-terminal.1.gz")
for part in 'Monitor Start' '^\.SH "EXIT STATUS"' '^\.B 2$' '^\.SH EXAMPLES' '^\.SH "SEE ALSO"'; do
  grep -q "$part" <<<"$man" || { echo "the man page lacks $part"; exit 1; }
done
changelog=$(zcat "$root/usr/share/doc/telmur-terminal/changelog.gz")
for part in --list-ports --port rfc2217:// TELMUR_COM 'Exit status'; do
  grep -q -e "$part" <<<"$changelog" || { echo "the changelog does not name $part"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/telmur-terminal.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/telmur-terminal.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$root/usr/share/metainfo/telmur-terminal.metainfo.xml"; exit 1; }

(cd "$build" && cpack -G DEB -B "$root/package" >/dev/null)
deb=$(ls "$root"/package/telmur-terminal_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation2 fonts-symbola libqt6widgets6 libqt6gui6; do
  [[ "$depends" == *"$needed"* ]] || { echo "the package does not depend on $needed: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *"bin/telmur-terminal"* ]] || { echo "the package lacks the program"; exit 1; }
# Debian's policy, as lintian reads it: no error and no warning.
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
  echo "lintian: $report"; exit 1
fi
echo "installed, started and packaged: $(basename "$deb"), Depends: $depends"
