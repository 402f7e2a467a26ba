#!/usr/bin/env bash
# Runs the engine demo over every photograph of the matting data (both trimaps, each blending
# method) and prints one row per run and the means per trimap and method; then cuts out the
# large photographs at their full size with every processor and with one (taskset -c 0: the
# engine counts the processors the process may run on).
# Usage: scripts/bench-matting.sh [BUILD_DIR]   (default: build; the demo is built there if needed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
data="$root/../shared/data"
# The photographs have no trimap of their own; this one gives them a band of the same shape.
photo_trimap="$data/matting/trimap1/GT05.png"

build_demo() {
  { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release; } &&
    cmake --build "$build" --target engine_demo
}
build_log="$(mktemp)"
trap 'rm -f "$build_log"' EXIT
if ! build_demo >"$build_log" 2>&1; then
  cat "$build_log" >&2
  exit 1
fi
demo="$build/bench/engine_demo"

# Prints the value of one key of the demo's summary line.
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

# Runs the demo; prints its summary line, or a line of dashes when it failed before one.
summary() {
  local out
  out="$("$@" 2>/dev/null)" || true
  out="$(tail -n 1 <<<"$out")"
  case "$out" in
    sad=*) echo "$out" ;;
    *) echo "sad=- mse=- analyse_s=- generate_s=- peak_mb=-" ;;
  esac
}

rows="$(mktemp)"
trap 'rm -f "$build_log" "$rows"' EXIT

printf '%-6s %-8s %-9s %8s %9s %10s %11s %8s\n' image trimap method sad mse analyse_s generate_s peak_mb
for input in "$data"/matting/input/*.png; do
  name="$(basename "$input" .png)"
  for trimap in trimap1 trimap2; do
    for method in octaves membrane palette; do
      line="$(summary "$demo" --image "$input" --trimap "$data/matting/$trimap/$name.png" \
        --truth "$data/matting/gt/$name.png" --method "$method")"
      row="$(printf '%-6s %-8s %-9s %8s %9s %10s %11s %8s' "$name" "$trimap" "$method" \
        "$(field "$line" sad)" "$(field "$line" mse)" "$(field "$line" analyse_s)" \
        "$(field "$line" generate_s)" "$(field "$line" peak_mb)")"
      echo "$row"
      echo "$row" >>"$rows"
    done
  done
done

echo
echo "means over the images (runs without a figure left out):"
printf '%-15s %-9s %8s %9s %10s %11s %8s\n' trimap method sad mse analyse_s generate_s peak_mb
awk '
  BEGIN { split("8 9 10 11 8", width, " "); split("3 5 3 3 0", digits, " ") }
  { key = $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    for (i = 4; i <= 8; ++i) if ($i != "-") { sum[key, i] += $i; count[key, i]++ } }
  END {
    for (k = 1; k <= n; ++k) {
      key = order[k]; split(key, part, " ")
      printf "%-15s %-9s", part[1], part[2]
      for (i = 4; i <= 8; ++i) {
        if (count[key, i]) printf " %*.*f", width[i - 3], digits[i - 3], sum[key, i] / count[key, i]
        else printf " %*s", width[i - 3], "-"
      }
      printf "\n"
    }
  }' "$rows"

echo
echo "large photographs, octaves, trimap stretched from $(basename "$(dirname "$photo_trimap")")/$(basename "$photo_trimap"):"
printf '%-14s %-8s %10s %11s %8s\n' photo cpus analyse_s generate_s peak_mb
for photo in "$data"/photos/*.jpg; do
  for cpus in all one; do
    if [ "$cpus" = all ]; then
      line="$(summary "$demo" --image "$photo" --trimap "$photo_trimap")"
    else
      line="$(summary taskset -c 0 "$demo" --image "$photo" --trimap "$photo_trimap")"
    fi
    printf '%-14s %-8s %10s %11s %8s\n' "$(basename "$photo")" "$cpus" "$(field "$line" analyse_s)" \
      "$(field "$line" generate_s)" "$(field "$line" peak_mb)"
  done
done
