#!/usr/bin/env bash
# The web edition's browser tests (web/tests/), on the site scripts/web
# built and the command line of this build, in Chromium and in Firefox ESR
# (where installed), both at once; screenshots go to the build, a folder a
# browser.
set -euo pipefail
SOURCE=$1 CLI=$2 ROM=$3 SHOTS=$4
SITE="$SOURCE/build-web"
[ -f "$SITE/index.html" ] || { echo "no site in $SITE: run scripts/web"; exit 1; }
[ -d "$SOURCE/web/tests/node_modules" ] || { echo "no test packages: npm ci in web/tests"; exit 1; }
cd "$SOURCE/web/tests"
browsers=(chromium)
command -v firefox-esr >/dev/null && browsers+=(firefox)
LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT
pids=()
for browser in "${browsers[@]}"; do
  UNPACKING_BROWSER="$browser" UNPACKING_SITE="$SITE" UNPACKING_CLI="$CLI" UNPACKING_DEMO_ROM="$ROM" \
    UNPACKING_PICTURES="$SOURCE/tests/pictures" UNPACKING_SCREENSHOTS="$SHOTS/$browser" \
    node --test >"$LOGS/$browser.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!browsers[@]}"; do
  wait "${pids[$i]}" || status=1
  echo "== the page in ${browsers[$i]}"
  cat "$LOGS/${browsers[$i]}.log"
done
exit $status
