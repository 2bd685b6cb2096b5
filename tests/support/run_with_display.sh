#!/bin/sh
# Runs a window test program on the current display, or on a private Xvfb when there is none.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
    VORTELAK_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
echo "Xvfb is not installed (apt install xvfb xauth): the window tests are skipped." >&2
VORTELAK_NO_XVFB=1 exec "$@"
