# Shared by scripts/run and scripts/test: installs the Debian packages that
# are missing (only those, so a second run is quick), then configures and
# builds into build/. Sourced, not run.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running the programs needs (scripts/run), and what the
# tests need besides (scripts/test): test frameworks, the benchmark library,
# a virtual display and tools to drive and photograph it, the browsers, the
# WebAssembly compiler, the desktop entry's checker.
RUN_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools fonts-dejavu-core)
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils
               chromium firefox-esr desktop-file-utils emscripten clang)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -- -j"$(nproc)"
}

# build_web: the web edition into build-web/ (scripts/web says more).
build_web() {
  install_missing emscripten
  # emscripten's JavaScript optimizer finds its modules here on Debian.
  export NODE_PATH=/usr/share/nodejs
  # The demo ROMs of the native build, when it was made, for the first screen.
  local demos=""
  for rom in "$ROOT/build/demo.gbc" "$ROOT/build/demo-layouts.gbc"; do
    [[ -f "$rom" ]] && demos+="${demos:+;}$rom"
  done
  emcmake cmake -S "$ROOT/web" -B "$ROOT/build-web-obj" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSITE_DIR="$ROOT/build-web" -DDEMO_ROMS="$demos" >/dev/null
  cmake --build "$ROOT/build-web-obj" -- -j"$(nproc)"
}

# The browser tests' packages (puppeteer-core, from the lockfile). Node.js
# comes with emscripten; npm only where the machine's Node.js has none.
install_web_test_packages() {
  command -v npm >/dev/null || install_missing npm
  (cd "$ROOT/web/tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
}
