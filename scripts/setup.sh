#!/usr/bin/env bash
# Sets Deepdrill up on a Debian 12 machine and runs it:
#   scripts/setup.sh play [game options...]   install what is missing, build, start the game
#   scripts/setup.sh test [--sanitize]        install what is missing, build, run every test
# Missing Debian packages are installed with apt-get when run as root; otherwise the exact
# apt-get line is printed and nothing else happens.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

mode="${1:-play}"
[ $# -gt 0 ] && shift

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev
          libfreetype-dev libharfbuzz-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-nanum libsodium-dev libboost1.74-dev libssl-dev openssl
          libcurl4-openssl-dev libpqxx-dev libhiredis-dev postgresql redis-server)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Deepdrill needs these Debian packages. Install them as root, then run this again:"
    echo "apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs="$(nproc 2>/dev/null || echo 2)"

build() {  # build <folder> <cmake options...>
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  play)
    build "$here/build" -DCMAKE_BUILD_TYPE=Release
    exec "$here/build/deepdrill" "$@"
    ;;
  test)
    dir="$here/build"
    # The tests' build, CI's included, treats every warning as an error.
    opts=(-DCMAKE_BUILD_TYPE=Release -DDEEPDRILL_WERROR=ON)
    if [ "${1:-}" = "--sanitize" ]; then
      dir="$here/build-sanitize"
      opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEEPDRILL_SANITIZE=ON -DDEEPDRILL_BENCH=OFF)
      export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
      export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    fi
    build "$dir" "${opts[@]}"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
    ;;
  *)
    echo "usage: scripts/setup.sh play [game options...] | scripts/setup.sh test [--sanitize]" >&2
    exit 2
    ;;
esac
