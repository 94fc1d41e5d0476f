#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks it as a player's machine sees it: every
# installed file in its place, the desktop entry and the AppStream metadata valid, and the
# installed binary, run from another folder with nothing telling it where its data is, winning
# level 1. With --deb it also makes the Debian package and fails on any lintian error.
#
#   bash scripts/check-install.sh [--deb] [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=false
build=build/release
for arg in "$@"; do
  case $arg in
    --deb) deb=true ;;
    -*) echo "usage: scripts/check-install.sh [--deb] [BUILD_DIR]" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.mechshift.mechshift
missing=0
for f in bin/mechshift share/mechshift/build.json share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/man/man6/mechshift.6.gz share/doc/mechshift/copyright \
         share/icons/hicolor/scalable/apps/mechshift.svg \
         share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/mechshift.png; do
  [ -f "$prefix/$f" ] || { echo "check-install: $f is not installed" >&2; missing=1; }
done
[ $missing -eq 0 ]

desktop-file-validate "$prefix/share/applications/$id.desktop"
echo "check-install: desktop-file-validate: $id.desktop is valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# From /, with no MECHSHIFT_ASSETS: the binary finds share/mechshift from its own folder.
installed=$prefix/bin/mechshift
result=$(cd / && env -u MECHSHIFT_ASSETS "$installed" run --headless --level 1 --autopilot \
  --data-dir "$work/data" | grep '^result:' || true)
case $result in
  "result: won"*) echo "check-install: the installed game, run from /: $result" ;;
  *) echo "check-install: the installed game did not win level 1 from / (${result:-no result})" >&2; exit 1 ;;
esac
(cd / && env -u MECHSHIFT_ASSETS "$installed" --version)

[ $deb = true ] || exit 0
config=$(realpath "$build/CPackConfig.cmake")
(cd "$work" && cpack -G DEB --config "$config" >/dev/null)
package=$(ls "$work"/mechshift_*.deb)
dpkg-deb --field "$package" Package Version Section Depends
lintian --fail-on error "$package"
echo "check-install: lintian: no errors in $(basename "$package")"
