#!/usr/bin/env bash
# under_xvfb.sh COMMAND...: runs COMMAND with a real X server (Xvfb) of its
# own, on the xcb platform, and exits as it does.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "missing Xvfb"; exit 1; }
WORK=$(mktemp -d)
cleanup() {
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
X_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")" QT_QPA_PLATFORM=xcb
"$@"
