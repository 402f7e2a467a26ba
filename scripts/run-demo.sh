#!/usr/bin/env bash
# Installs what is missing, builds, and opens a photograph in the application:
#   tarnwick ../shared/data/photos/LadyBird.jpg
# With a display the window opens for the user. Without one the program runs on a virtual
# display (Xvfb, 1600 x 1000); once its window is mapped and the photograph has had time to
# open, a picture of the screen is written to out/tarnwick.png and the program is ended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/stage-times.sh"

tw_stage "install" bash "$root/scripts/install-deps.sh"
# The program alone: the tests and benchmarks of the same tree are built by the test command.
CC=clang CXX=clang++ tw_stage "build (optimised)" bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release -- tarnwick

# Written by the configuration: the path of the `tarnwick` program.
main_program="$root/build/main-program.txt"
if [ ! -f "$main_program" ]; then
  echo "The build has no tarnwick program." >&2
  exit 1
fi
program="$(cat "$main_program")"
photo="../shared/data/photos/LadyBird.jpg"
cd "$root"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$photo"
fi

mkdir -p "$root/out"
shot="$root/out/tarnwick.png"
rm -f "$shot"
export TW_PROGRAM="$program" TW_PHOTO="$photo" TW_SHOT="$shot"
tw_stage "run and screenshot" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  QT_QPA_PLATFORM=xcb "$TW_PROGRAM" "$TW_PHOTO" &
  pid=$!
  mapped=0
  for _ in $(seq 1 240); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "tarnwick ended before its window was shown." >&2
      exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Tarnwick 3"; then
      mapped=1
      break
    fi
    sleep 0.5
  done
  if [ "$mapped" = 1 ]; then
    # Time for the photograph to open and be analysed.
    sleep 15
    import -window root "$TW_SHOT"
  else
    echo "No tarnwick window appeared within two minutes." >&2
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ "$mapped" = 1 ]
'
echo "Screenshot written to $shot"
