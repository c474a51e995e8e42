#!/usr/bin/env bash
# The web edition's browser tests (web/tests/), on the site scripts/web
# built and the command line of this build; screenshots go to the build.
set -euo pipefail
SOURCE=$1 CLI=$2 ROM=$3 SHOTS=$4
SITE="$SOURCE/build-web"
[ -f "$SITE/index.html" ] || { echo "no site in $SITE: run scripts/web"; exit 1; }
[ -d "$SOURCE/web/tests/node_modules" ] || { echo "no test packages: npm ci in web/tests"; exit 1; }
cd "$SOURCE/web/tests"
UNPACKING_SITE="$SITE" UNPACKING_CLI="$CLI" UNPACKING_DEMO_ROM="$ROM" UNPACKING_SCREENSHOTS="$SHOTS" \
  exec node --test
