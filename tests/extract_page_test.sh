#!/usr/bin/env bash
# The page that extract writes, opened in a headless browser from the
# folder alone: every picture loads (the page counts the broken ones into
# the body's data-broken attribute once loaded), and there is one per
# candidate. Judged from the browser's own DOM, not from the HTML text.
set -euo pipefail
CLI=$1 ROM=$2 BROWSER=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$CLI" extract "$ROM" --output "$WORK/out" >/dev/null
pictures=$(ls "$WORK/out"/*.png | wc -l)
dom=$("$BROWSER" --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$WORK/profile" \
      --virtual-time-budget=10000 --dump-dom "file://$WORK/out/index.html" 2>/dev/null)
grep -q 'data-broken="0"' <<<"$dom" || { echo "broken pictures, or the page never finished loading"; exit 1; }
images=$(grep -o '<img ' <<<"$dom" | wc -l)
[ "$images" -eq "$pictures" ] || { echo "$images pictures on the page, $pictures in the folder"; exit 1; }
[ "$pictures" -ge 3 ] || { echo "only $pictures pictures"; exit 1; }
echo "$pictures pictures, all loaded"
