#!/usr/bin/env bash
# Installs the built game into a fresh prefix and starts the installed program from elsewhere, found
# on the PATH, headless for a few frames: it must find its assets and content inside the prefix and
# write its data into the data folder it is given. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/vortelak share/vortelak/assets/manifest.json share/vortelak/content/scenes/index.json \
         share/applications/vortelak.desktop share/icons/hicolor/256x256/apps/vortelak.png; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f is not installed"; exit 1; }
done
grep -q '^Exec=vortelak$' "$prefix/share/applications/vortelak.desktop" || { echo "FAIL: desktop entry"; exit 1; }
# The icon is a 256 x 256 PNG.
python3 - "$prefix/share/icons/hicolor/256x256/apps/vortelak.png" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read(24)
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
assert struct.unpack('>II', d[16:24]) == (256, 256), struct.unpack('>II', d[16:24])
PY

data="$prefix/userdata"
cd /
env -u VORTELAK_ASSETS -u VORTELAK_CONTENT PATH="$prefix/bin:$PATH" VORTELAK_DATA_DIR="$data" \
  ALSOFT_DRIVERS=null vortelak --headless --frames 5
log="$data/vortelak.log"
[ -f "$log" ] || { echo "FAIL: no log in the data folder"; exit 1; }
grep -q "assets $prefix/share/vortelak/assets" "$log" || { echo "FAIL: assets not taken from the prefix"; cat "$log"; exit 1; }
grep -q "content $prefix/share/vortelak/content" "$log" || { echo "FAIL: content not taken from the prefix"; cat "$log"; exit 1; }
if grep -q "\[error\]" "$log"; then echo "FAIL: errors in the log"; grep "\[error\]" "$log"; exit 1; fi
echo "installed run: 1 passed, 0 failed"
