#!/usr/bin/env bash
# Prepares this machine for Tapwell and builds what is stale.
# Installs the Debian packages that are missing, fetches pugixml's Debian source for the
# Windows build, then configures (once) and builds the requested trees under build/.
#   usage: scripts/setup.sh [host] [win64]     (or "packages": only install what is missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local wanted=(cmake ninja-build g++ make pkg-config
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 fonts-wine xvfb xauth xdotool x11-utils imagemagick librsvg2-bin
    libpugixml-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
    libxml2-utils clang python3
    dpkg-dev xz-utils ca-certificates wixl msitools)
  local missing=() p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # libFuzzer and the sanitizer runtimes of the clang just installed (the package carries
  # clang's major version in its name).
  local major runtime
  major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  runtime="libclang-rt-$major-dev"
  if ! dpkg-query -W -f='${Status}' "$runtime" 2>/dev/null | grep -q 'install ok installed'; then
    echo "setup: installing $runtime"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$runtime"
  fi
}

# The machine's own package sources, as source entries, into the private apt configuration
# under $1: every "deb" line of the one-line lists and every "Types: deb" stanza of the
# deb822 files becomes its "deb-src" twin, so a mirror or proxy the machine uses serves
# the source package too, and no host name is written into this project.
derive_source_entries() {
  local apt=$1 file
  mkdir -p "$apt/sources.list.d"
  : >"$apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list >"$apt/sources.list"
  fi
  for file in /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
}

# pugixml for MinGW is compiled from Debian's source package, fetched with a private apt
# configuration under build/, so the machine's own apt set-up stays untouched.
fetch_pugixml_source() {
  local dir="$build/third_party"
  if compgen -G "$dir/pugixml-*/src/pugixml.cpp" >/dev/null; then return; fi
  echo "setup: fetching pugixml's Debian source package"
  local apt="$dir/apt"
  rm -rf "$apt/sources.list.d"
  mkdir -p "$apt/lists/partial" "$dir"
  derive_source_entries "$apt"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -q)
  # A source the machine lists may carry no source packages; the fetch below says whether
  # pugixml's was found.
  apt-get "${opts[@]}" update >/dev/null 2>&1 || echo "setup: some package sources have no source index" >&2
  (cd "$dir" && apt-get "${opts[@]}" source pugixml >/dev/null 2>&1) || true
  compgen -G "$dir/pugixml-*/src/pugixml.cpp" >/dev/null ||
    { echo "setup: pugixml's source package was not found in this machine's package sources" >&2; exit 1; }
}

configure_and_build() {
  local tree=$1 dir="$build/$1"
  local args=(-S "$root" -B "$dir" -G Ninja)
  if [ "$tree" = win64 ]; then
    local pugi
    pugi=$(compgen -G "$build/third_party/pugixml-*/src/pugixml.cpp" | head -n 1)
    args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/Toolchain-mingw64.cmake" -DPUGIXML_SOURCE_DIR="$(dirname "$(dirname "$pugi")")")
  fi
  [ -f "$dir/CMakeCache.txt" ] || cmake "${args[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(host win64)
install_missing_packages
for tree in "${trees[@]}"; do
  case "$tree" in
    packages) continue ;;
    host) ;;
    win64) fetch_pugixml_source ;;
    *) echo "setup: unknown build tree '$tree' (host or win64)" >&2; exit 2 ;;
  esac
  configure_and_build "$tree"
done
