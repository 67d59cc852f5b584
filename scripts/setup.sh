# Shared set-up for scripts/test and scripts/run: installs the Debian
# packages the build and the tests need (when missing), then configures
# and builds.  Sourced, not run.
set -euo pipefail

KVT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KVT_BUILD=${KVT_BUILD:-$KVT_ROOT/build}
KVT_JOBS=${KVT_JOBS:-$(nproc)}

# One package per line; keep in step with what the CMake files find.
KVT_PACKAGES=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev libsqliteodbc
  libxml2-dev libxml2-utils
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libgtk-3-dev xvfb xauth fonts-dejavu-core
  librsvg2-common
  libgsf-1-dev
  libreoffice-writer-nogui
)

kvt_install_packages() {
  local missing=()
  local p
  for p in "${KVT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
      if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing packages; as root: apt-get install ${missing[*]}" >&2
        return 1
      fi
      sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

kvt_build() {
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    # Worktrees of one checkout share their cache entries.
    export CCACHE_BASEDIR="$KVT_ROOT" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # KVT_BUILD_TYPE: Debug unless asked (scripts/run and scripts/test's
  # second build ask for the optimised build users get).
  cmake -S "$KVT_ROOT" -B "$KVT_BUILD" -DCMAKE_BUILD_TYPE="${KVT_BUILD_TYPE:-Debug}" "${launcher[@]}" "$@"
  # KVT_TARGET: build only that target (scripts/run builds the program).
  cmake --build "$KVT_BUILD" -j "$KVT_JOBS" ${KVT_TARGET:+--target "$KVT_TARGET"}
}
