#!/usr/bin/env bash
# Builds the Debian package from the build and checks what it holds and needs;
# the game unpacked from it runs.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app=com.tovrenna.Wardlark
work=$(mktemp -d /tmp/wardlark-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/wardlark_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
grep -v '^/usr/share/wardlark/.' "$work/contents"
echo "... and $(grep -c '^/usr/share/wardlark/.' "$work/contents") files of assets in /usr/share/wardlark"

for f in /usr/bin/wardlark /usr/bin/wardlark-headless /usr/share/wardlark/scenes.json \
         /usr/share/wardlark/scenes/MainScene.json /usr/share/wardlark/Levels.xml /usr/share/applications/$app.desktop \
         /usr/share/icons/hicolor/48x48/apps/$app.png /usr/share/icons/hicolor/256x256/apps/$app.png \
         /usr/share/metainfo/$app.metainfo.xml; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -E '^/usr/share/wardlark/.*\.md$|/build/|_test|^/usr/lib/' "$work/contents"; then
  fail "the package holds files it should not"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 librsvg2-2 libcairo2 libpugixml1v5 libfmt fonts-comic-neue; do
  [[ "$depends" == *"$d"* ]] || fail "the package does not depend on $d"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"

# Unpacked anywhere, the game finds its assets; its programs are stripped.
dpkg-deb -x "$deb" "$work/root"
for program in wardlark wardlark-headless; do
  if readelf -S "$work/root/usr/bin/$program" | grep -q '\.symtab'; then fail "$program is not stripped"; fi
  echo "$program: $(stat -c %s "$work/root/usr/bin/$program") bytes"
done
echo "package: $(stat -c %s "$deb") bytes"
XDG_DATA_HOME=$work/xdg "$work/root/usr/bin/wardlark-headless" --frames 10 | grep -q "ran scene" ||
  fail "the unpacked game does not run"
echo "package built and checked"
