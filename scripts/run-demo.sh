#!/usr/bin/env bash
# Installs what is missing, builds everything and opens a photograph in the application
# (tarnwick ../shared/data/photos/LadyBird.jpg). Without a display the application runs on a
# virtual screen for a few seconds and leaves a screenshot of its window in out/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release

# Written by the configuration: where the program is.
program="$(cat "$root/build/main-program.txt")"
photo=../shared/data/photos/LadyBird.jpg
cd "$root"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$photo"
fi

mkdir -p "$root/out"
shot="$root/out/tarnwick-window.png"
rm -f "$shot"
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$1" "$2" &
  program=$!
  sleep 15
  import -window root "$3"
  kill "$program"
  wait "$program" || true
' run-demo "$program" "$photo" "$shot"
if [ -f "$shot" ]; then
  echo "No display: the application ran on a virtual screen; its window is in $shot"
else
  echo "No display, and the virtual screen's screenshot failed" >&2
  exit 1
fi
