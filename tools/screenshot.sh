#!/usr/bin/env bash
# Takes a screenshot of the main window with an example project open and all
# its files selected, under a virtual X display, into docs/screenshot.png.
#   tools/screenshot.sh [BUILD_DIR]     (default: build/)
# Installs the X tools it needs (xvfb, x11-apps, xdotool, netpbm) when run as root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
bin=$build/bin
out=$top/docs/screenshot.png

need=()
for tool in Xvfb:xvfb xwd:x11-apps xdotool:xdotool xwdtopnm:netpbm; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing tools. Run: sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
[ -x "$bin/razoziraz" ] || { echo "No $bin/razoziraz: build first (./run or cmake --build)" >&2; exit 1; }
project=$(find "$bin/Examples" -mindepth 1 -maxdepth 1 -type d | sort | head -n 1)
[ -n "$project" ] || { echo "No example project under $bin/Examples" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Settings of a user who opened the example last: the welcome dialog offers it.
mkdir -p "$work/config/Harkel"
printf '[Settings]\nLastOpenedDir=%s\nShowWelcomeWindow=1\nTargetBoard=1\n' "$project" \
  > "$work/config/Harkel/Razoziraz.conf"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || true
sleep 1

(cd "$bin" && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb ./razoziraz) &
pids+=($!)

# Accept the welcome dialog ("Open Most Recently Opened Project"), then
# select every file so the selected-size pane shows something.
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Welcome$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "The welcome dialog did not appear" >&2; exit 1; }
# There is no window manager: focus the window directly and type into it.
xdotool windowfocus --sync "$window"
xdotool key Return
sleep 1
main=$(xdotool search --onlyvisible --name '^Tarvimax Razoziraz' | head -n 1)
xdotool windowmove --sync "$main" 0 0 windowsize --sync "$main" 900 560
xdotool windowfocus --sync "$main"
xdotool key ctrl+a
sleep 1

mkdir -p "$(dirname "$out")"
xwd -silent -id "$main" > "$work/shot.xwd"
xwdtopnm "$work/shot.xwd" 2>/dev/null | pnmtopng > "$out"
echo "Wrote $out"
