#!/usr/bin/env bash
# The Debian package: made by CPack from the build, unpacked into a folder
# of its own (dpkg-deb -x), its unpacking-cli run from there, its desktop
# entry checked, its icons, man pages, translations and dependencies there.
set -euo pipefail
BUILD=$1 ROM=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >/dev/null
DEB=$(ls "$WORK"/package/*.deb)
dpkg-deb -x "$DEB" "$WORK/root"
ROOT="$WORK/root/usr"
"$ROOT/bin/unpacking-cli" --help --lang ru | grep -q "^Использование" || { echo "unpacking-cli --help"; exit 1; }
LANG=en_US.UTF-8 LC_ALL= LANGUAGE= "$ROOT/bin/unpacking-cli" --help | grep -q "^Usage:" ||
  { echo "unpacking-cli --help in English"; exit 1; }
[ "$("$ROOT/bin/unpacking-cli" decode "$ROM" --mode 3 --address h020000 --sel-tile 255)" = "h020000-h02062B" ] ||
  { echo "unpacking-cli decode"; exit 1; }
[ -x "$ROOT/bin/unpacking" ] || { echo "no unpacking"; exit 1; }
desktop-file-validate "$ROOT/share/applications/tarvassa-unpacking.desktop"
grep -q "^MimeType=application/x-gameboy-rom;application/x-gameboy-color-rom;" \
  "$ROOT/share/applications/tarvassa-unpacking.desktop" || { echo "MIME types"; exit 1; }
for icon in scalable/apps/tarvassa-unpacking.svg 48x48/apps/tarvassa-unpacking.png 256x256/apps/tarvassa-unpacking.png; do
  [ -s "$ROOT/share/icons/hicolor/$icon" ] || { echo "no icon $icon"; exit 1; }
done
zcat "$ROOT/share/man/man1/unpacking-cli.1.gz" | grep -q "^.TH UNPACKING-CLI 1" || { echo "man page"; exit 1; }
zcat "$ROOT/share/man/ru/man1/unpacking-cli.1.gz" | grep -q "^.SH ОПИСАНИЕ" || { echo "Russian man page"; exit 1; }
for language in ru en; do
  [ -s "$ROOT/share/tarvassa-unpacking/translations/unpacking_$language.qm" ] || { echo "no $language translation"; exit 1; }
done
dpkg-deb -f "$DEB" Depends | grep -q "libqt6widgets6" || { echo "dependencies"; exit 1; }
echo "package $(basename "$DEB") holds what it should"
