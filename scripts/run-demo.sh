#!/usr/bin/env bash
# Installs what is missing and builds everything; then cuts an object out of a photograph
# with the engine demo (bench/engine_demo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release

data="$root/../shared/data/matting"
mkdir -p "$root/out"
log="$root/out/GT05-demo.txt"
"$root/build/bench/engine_demo" \
  --image "$data/input/GT05.png" --trimap "$data/trimap1/GT05.png" --truth "$data/gt/GT05.png" \
  --output "$root/out/GT05-cutout.png" | tee "$log"
echo
[ -f "$root/out/GT05-cutout.png" ] && echo "Cut-out written to $root/out/GT05-cutout.png"
tail -n 1 "$log"
