#!/usr/bin/env bash
# A real window under a virtual X server: the game opens it, draws the showcase and writes a
# screenshot of what the window showed.
set -euo pipefail
game="$1"
# In CI (or with TRAILHEAD_REQUIRE_GL=1) a missing X server is a failure, not a skip, so that
# a broken window path cannot pass unseen.
required=0
if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ] || [ "${TRAILHEAD_REQUIRE_GL:-}" = 1 ]; then
  required=1
fi
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  echo "xvfb-run or xauth is not installed (scripts/setup installs them)"
  [ "$required" = 1 ] && exit 1
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER
xvfb-run -a -s "-screen 0 1600x900x24" "$game" --start-scene Showcase --fixed-dt 0.0166 \
  --frames 60 --screenshot "$work/window.png" --data-dir "$work/data" 2>"$work/err" || {
  cat "$work/err"
  exit 1
}
if grep -q "a window needs a display" "$work/err"; then
  echo "the game fell back to headless under Xvfb:"
  cat "$work/err"
  exit 1
fi
size=$(stat -c %s "$work/window.png")
echo "window screenshot: $size bytes"
[ "$size" -gt 20000 ]
