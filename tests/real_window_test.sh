#!/usr/bin/env bash
# The program in a real X window (run under under_xvfb.sh): its tile area
# must show exactly the picture that unpacking-cli writes for the same pass,
# at start and after a click on "+".
set -euo pipefail
APP=$1 CLI=$2 ROM=$3
for tool in xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
WORK=$(mktemp -d)
cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

"$APP" "$ROM" 2>/dev/null &
APP_PID=$!
WID=$(timeout 20 xdotool search --sync --name "Tarvassa LZ77 UnPacking")

# tile_area_matches ADDRESS: waits until the window's tile area equals the
# command line's picture of a mode 1 pass at ADDRESS.
tile_area_matches() {
  "$CLI" decode "$ROM" --mode 1 --address "$1" --png "$WORK/cli.png" >/dev/null
  convert "$WORK/cli.png" -crop 256x256+0+0 +repage "$WORK/want.png"
  for _ in $(seq 50); do
    import -window "$WID" "$WORK/window.png"
    convert "$WORK/window.png" -crop 256x256+10+10 +repage "$WORK/got.png"
    if [ "$(compare -metric AE "$WORK/got.png" "$WORK/want.png" null: 2>&1)" = "0" ]; then
      return 0
    fi
    sleep 0.2
  done
  echo "tile area differs from the command line's picture at address $1"
  return 1
}

tile_area_matches 0
echo "start: tile area equals unpacking-cli's picture"
xdotool mousemove --window "$WID" 250 280 click 1   # "+" at 240,270, 21 x 21
tile_area_matches 1
echo "after +: tile area shows address 1"
echo "1 passed, 0 failed"
