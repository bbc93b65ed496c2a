#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game from
# there: headless for a few frames, in the window under Xvfb with a screenshot,
# moved to another prefix, and with its assets folder damaged. The installed
# programs are stripped, and the installed (packed) assets pass the content
# check and draw the splash exactly as the source assets do. Validates the
# desktop entry and the AppStream metadata.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app=com.tovrenna.Wardlark
work=$(mktemp -d /tmp/wardlark-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/wardlark bin/wardlark-headless share/wardlark/scenes.json share/wardlark/Levels.xml \
         share/wardlark/sprites/logo.svg share/wardlark/sounds share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size} px icon is $(identify -format '%wx%h' "$icon")"
done

# Each program is one stripped binary holding the engine and the game. The size budget is
# the shipped build's: a sanitizer build carries its instrumentation.
instrumented=no
if grep -Eq '^WARDLARK_(SANITIZE|TSAN):BOOL=ON$' "$build/CMakeCache.txt"; then instrumented=yes; fi
for program in wardlark wardlark-headless; do
  if readelf -S "$prefix/bin/$program" | grep -q '\.symtab'; then fail "$program is not stripped"; fi
  if readelf -d "$prefix/bin/$program" | grep -q 'libwardlark'; then fail "$program needs a library of the game"; fi
  bytes=$(stat -c %s "$prefix/bin/$program")
  echo "$program: $bytes bytes"
  # The shipped programs' size budget: growth past it should be a decision.
  [ "$instrumented" = yes ] || [ "$bytes" -le 1500000 ] ||
    fail "$program is $bytes bytes stripped, over its 1.5 MB budget"
done
[ ! -e "$prefix/lib/wardlark" ] || fail "libraries of the game are installed"
asset_bytes=$(du -s --apparent-size --block-size=1 "$prefix/share/wardlark" | cut -f1)
echo "assets: $(du -s --block-size=1 "$prefix/share/wardlark" | cut -f1) bytes on disk," \
  "$asset_bytes bytes of files"
[ "$asset_bytes" -le 2000000 ] || fail "the assets are $asset_bytes bytes, over their 2 MB budget"
if find "$prefix/share/wardlark" -name '*.md' | grep -q .; then fail "documentation is installed with the assets"; fi

# The installed programs run from anywhere with a fresh data folder, and never
# read the source or build folder: the same holds once the prefix is moved.
cd "$work"
export XDG_DATA_HOME=$work/xdg
run_headless() {
  "$1/bin/wardlark-headless" --frames 30 >"$work/headless.out" 2>"$work/headless.err" ||
    { cat "$work/headless.out" "$work/headless.err"; fail "the installed headless runner failed in $1"; }
  grep -q "ran scene 'Start' for 30 frames" "$work/headless.out" || fail "headless: $(cat "$work/headless.out")"
  if grep -E "error|cannot|missing" "$work/headless.err"; then fail "headless run logged errors"; fi
}
run_headless "$prefix"
"$prefix/bin/wardlark-headless" --check >"$work/check.out" 2>&1 ||
  { cat "$work/check.out"; fail "the installed assets do not pass the content check"; }
mv "$prefix" "$work/moved"
prefix=$work/moved
run_headless "$prefix"

# Both programs tell their version and usage on standard output.
for program in wardlark wardlark-headless; do
  version=$("$prefix/bin/$program" --version) || fail "$program --version"
  [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version says '$version'"
  "$prefix/bin/$program" --help | grep -q "^usage: $program" || fail "$program --help"
done

# The window, under a virtual display, with a screenshot of the splash.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s '-screen 0 1400x1400x24' "$prefix/bin/wardlark" --frames 30 \
    --screenshot "$work/shot.png" >"$work/window.out" 2>&1 || { cat "$work/window.out"; fail "the installed window failed"; }
  [ "$(identify -format '%wx%h' "$work/shot.png")" = "720x1280" ] || fail "screenshot size"
  colours=$(identify -format '%k' "$work/shot.png")
  [ "$colours" -gt 50 ] || fail "the screenshot is nearly blank ($colours colours)"
  # The packed assets draw exactly as the source assets do.
  XDG_DATA_HOME=$work/source-xdg xvfb-run -a -s '-screen 0 1400x1400x24' "$build/frontends/desktop/wardlark" \
    --frames 30 --screenshot "$work/source-shot.png" >"$work/source.out" 2>&1 ||
    { cat "$work/source.out"; fail "the built window failed"; }
  differing=$(compare -metric AE "$work/shot.png" "$work/source-shot.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "the installed game draws $differing pixels differently from the built one"
  # A run that ends by itself leaves the player's window state alone.
  [ ! -e "$XDG_DATA_HOME/wardlark/window.json" ] || fail "an automated run saved the window state"

  # A person's game keeps the window's size and full-screen state in the data
  # folder. It is ended the way a desktop ends it, with SIGTERM, which the game
  # takes as closing the window.
  play() {
    xvfb-run -a -s '-screen 0 1400x1400x24' bash -c '"$0" "$@" & pid=$!; sleep 2; kill -TERM $pid; wait $pid' \
      "$prefix/bin/wardlark" "$@" >"$work/play.out" 2>&1 || { cat "$work/play.out"; fail "the game did not close cleanly"; }
  }
  state=$XDG_DATA_HOME/wardlark/window.json
  play --size 500x900
  grep -q '"width":500' "$state" && grep -q '"height":900' "$state" && grep -q '"fullScreen":false' "$state" ||
    fail "window state after --size 500x900: $(cat "$state")"
  play --timing
  grep -q "500 x 900 pixels" "$work/play.out" || fail "the next game did not open at 500 x 900: $(cat "$work/play.out")"
  echo '{"width": 520, "height": 940, "fullScreen": true}' >"$state"
  play
  grep -q '"width":520' "$state" && grep -q '"fullScreen":true' "$state" ||
    fail "the full-screen state was not kept: $(cat "$state")"
else
  echo "xvfb-run is missing: the window was not run"
fi

# A damaged assets folder is named in one line on standard error, with a failing exit.
rm "$prefix/share/wardlark/scenes/Level.json"
for program in wardlark-headless wardlark; do
  set +e
  "$prefix/bin/$program" --frames 1 >"$work/damaged.out" 2>"$work/damaged.err"
  code=$?
  set -e
  [ "$code" -ne 0 ] || fail "$program ran without its scenes"
  grep -qx "$program: no assets in $prefix/share/wardlark: scenes/Level.json missing" "$work/damaged.err" ||
    fail "$program said: $(cat "$work/damaged.err" "$work/damaged.out")"
done
set +e
"$prefix/bin/wardlark-headless" --assets "$work/nowhere" >/dev/null 2>"$work/nowhere.err"
code=$?
set -e
[ "$code" -ne 0 ] && grep -q "no assets in $work/nowhere" "$work/nowhere.err" || fail "--assets to a missing folder"

desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
echo "installed, played and validated"
