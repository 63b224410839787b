#!/usr/bin/env bash
# Builds the two packages of Tapwell into dist/ (or OUT):
#   Tapwell-<version>-x64.msi           the Windows Installer package (per user, no elevation)
#   Tapwell-<version>-x64-portable.zip  the dist/Tapwell folder, to unpack and run
# The version is the CMake project's unless given. The Windows build is brought up to date
# first, unless --no-build (the tests package what they test).
#   usage: scripts/package.sh [--version X.Y.Z] [--out FOLDER] [--no-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version="" out="$root/dist" build=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --no-build) build=no; shift ;;
    *) echo "package: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -n "$version" ] || version=$(sed -n 's/^project(Tapwell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }

if [ "$build" = yes ]; then "$root/scripts/setup.sh" win64 >/dev/null; fi
program="$root/dist/Tapwell"
icon="$root/build/win64/src/generated/Tapwell.ico"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file of the program folder, as components of the installer.
(cd "$program" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) |
  wixl-heat -p "" --component-group ProgramFiles --var var.SourceDir --directory-ref INSTALLDIR --win64 \
    >"$work/files.wxs"
msi="$out/Tapwell-$version-x64.msi"
# wixl takes its sources relative to the folder it runs in.
ln -s "$program" "$work/Tapwell"
cp "$icon" "$work/Tapwell.ico"
(cd "$work" && wixl -a x64 -D Version="$version" -D SourceDir=Tapwell -D Win64=yes -D IconFile=Tapwell.ico \
  -o "$msi" "$root/packaging/Tapwell.wxs" files.wxs)

zip="$out/Tapwell-$version-x64-portable.zip"
rm -f "$zip"
(cd "$root/dist" && cmake -E tar cf "$zip" --format=zip Tapwell)
echo "$msi"
echo "$zip"
