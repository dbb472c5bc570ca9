#!/usr/bin/env bash
# The project's set-up: ./atelier.sh run | test | package | fuzz | bench
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev libqscintilla2-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev poppler-utils xvfb xauth socat
  qt6-charts-dev srecord locales dpkg-dev desktop-file-utils ccache
  neovim)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# One locale with a decimal comma, so the number formatting tests run instead of skipping.
ensure_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
}

# build [TARGET ...]: configures once, then builds the targets (default: all but
# the benchmarks). ccache, when installed, keeps rebuilds of unchanged files short.
build() {
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build build -j"$(nproc)" "${targets[@]}"
}

case "${1:-}" in
  run)
    install_packages
    ensure_comma_locale
    build mvrun            # the four programs, their data and help: no tests
    shift
    exec build/bin/mvatelier "$@"
    ;;
  test)
    install_packages
    ensure_comma_locale
    build
    cd build
    ctest --output-on-failure -j"$(nproc)"
    ;;
  fuzz)
    install_packages
    if [ ! -f build-fuzz/CMakeCache.txt ]; then
      CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_FUZZ=ON
    fi
    cmake --build build-fuzz -j"$(nproc)" --target fuzzers
    echo "Fuzzers are in build-fuzz/fuzz/. Run one with: build-fuzz/fuzz/<name> -max_total_time=60"
    ;;
  package)
    install_packages
    build mvrun mvman mvchangelog
    (cd build && cpack -G DEB)
    echo "The package is in build/: $(cd build && ls -t mvatelier_*.deb | head -1)"
    ;;
  bench)
    install_packages
    build benchmarks
    echo "Benchmarks are in build/bench/."
    ;;
  *)
    echo "usage: ./atelier.sh run | test | package | fuzz | bench" >&2
    exit 2
    ;;
esac
