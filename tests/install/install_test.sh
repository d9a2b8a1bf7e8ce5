#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr and checks what a desktop expects:
# the game runs from there (from another folder, finding its assets under the prefix), the
# desktop entry and the metainfo validate, the icons and the manual page are where they go.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD_DIR=$1
VERSION=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

DESTDIR="$WORK/root" cmake --install "$BUILD_DIR" --prefix /usr >"$WORK/install.log" || {
  cat "$WORK/install.log" >&2
  fail "cmake --install failed"
}
P="$WORK/root/usr"
ID=org.volarix.Volarix

# Where each file goes.
for f in bin/volarix share/volarix/data/planes.json share/volarix/scenes/Splash.json \
  share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml share/man/man6/volarix.6 \
  share/icons/hicolor/scalable/apps/$ID.svg; do
  [ -e "$P/$f" ] || fail "missing $f"
done
for s in 16 22 24 32 48 64 128 256 512; do
  png="$P/share/icons/hicolor/${s}x${s}/apps/$ID.png"
  [ -f "$png" ] || fail "missing the ${s}px icon"
  file "$png" | grep -q "PNG image data, $s x $s" || fail "the ${s}px icon is not a ${s}x${s} PNG: $(file "$png")"
done

# Run from elsewhere: nothing may depend on the current folder.
cd "$WORK"
mkdir run && cd run
out=$("$P/bin/volarix" --version)
[ "$out" = "volarix $VERSION" ] || fail "--version printed '$out'"
where=$("$P/bin/volarix" --version --verbose | sed -n 's/^assets: //p')
[ "$where" = "$P/share/volarix" ] || fail "the installed game reads its assets from '$where', not $P/share/volarix"
"$P/bin/volarix" --headless --fly --frames 600 --seed 3 --data-dir "$WORK/data" >"$WORK/fly.out" 2>&1 ||
  { cat "$WORK/fly.out" >&2; fail "a headless flight failed"; }
grep -q "^volarix: 600 frames" "$WORK/fly.out" || fail "a headless flight did not run 600 frames: $(cat "$WORK/fly.out")"
# The environment override wins over the prefix.
where=$(VOLARIX_ASSETS=/nowhere "$P/bin/volarix" --version --verbose | sed -n 's/^assets: //p')
[ "$where" = "/nowhere" ] || fail "VOLARIX_ASSETS was not used ('$where')"

# The desktop's own checkers.
desktop-file-validate "$P/share/applications/$ID.desktop" || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net --pedantic "$P/share/metainfo/$ID.metainfo.xml" >"$WORK/as.log" 2>&1 ||
  { cat "$WORK/as.log" >&2; fail "appstreamcli refused the metainfo"; }
grep -q "^Icon=$ID$" "$P/share/applications/$ID.desktop" || fail "the entry names another icon"

# The manual page says what --help says: every option of the table is in it.
for opt in $("$P/bin/volarix" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "^\.B ${opt//-/\\\\-}" "$P/share/man/man6/volarix.6" || fail "the manual page lacks $opt"
done
grep -q '^\.TH VOLARIX 6' "$P/share/man/man6/volarix.6" || fail "the manual page is not in section 6"
echo "install test: ok"
