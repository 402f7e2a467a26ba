#!/usr/bin/env bash
# Runs the engine demo over every photograph of the matting data (both trimaps, each blending
# method), in colour and made grey, handed over as 8-bit, 16-bit and 16-bit half-scale samples;
# prints one row per run, the means per samples, trimap and method, and how far each 16-bit
# run's SAD lies from that of the same picture in 8 bits; then cuts out the large photographs
# at their full size with every processor and with one (taskset -c 0: the engine counts the
# processors the process may run on).
# Usage: scripts/bench-matting.sh [BUILD_DIR [SAMPLES...]]
#   BUILD_DIR: default build; the demo is built there if needed.
#   SAMPLES: which of rgb8 rgb16 rgb16half grey8 grey16 grey16half to run (default: all).
#   The comparison needs the 8-bit run of the same colour.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(rgb8 rgb16 rgb16half grey8 grey16 grey16half)
for variant in "${variants[@]}"; do
  case "$variant" in
    rgb8 | rgb16 | rgb16half | grey8 | grey16 | grey16half) ;;
    *) echo "unknown samples: $variant" >&2; exit 2 ;;
  esac
done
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

printf '%-6s %-8s %-9s %-10s %8s %9s %10s %11s %8s\n' image trimap method samples sad mse analyse_s generate_s peak_mb
for variant in "${variants[@]}"; do
  grey=no
  case "$variant" in grey*) grey=yes ;; esac
  samples="${variant#rgb}"
  samples="${samples#grey}"
  for input in "$data"/matting/input/*.png; do
    name="$(basename "$input" .png)"
    for trimap in trimap1 trimap2; do
      for method in octaves membrane palette; do
        line="$(summary "$demo" --image "$input" --trimap "$data/matting/$trimap/$name.png" \
          --truth "$data/matting/gt/$name.png" --method "$method" --grey "$grey" --samples "$samples")"
        row="$(printf '%-6s %-8s %-9s %-10s %8s %9s %10s %11s %8s' "$name" "$trimap" "$method" "$variant" \
          "$(field "$line" sad)" "$(field "$line" mse)" "$(field "$line" analyse_s)" \
          "$(field "$line" generate_s)" "$(field "$line" peak_mb)")"
        echo "$row"
        echo "$row" >>"$rows"
      done
    done
  done
done

echo
echo "means over the images (runs without a figure left out):"
printf '%-10s %-8s %-9s %8s %9s %10s %11s %8s\n' samples trimap method sad mse analyse_s generate_s peak_mb
awk '
  BEGIN { split("8 9 10 11 8", width, " "); split("3 5 3 3 0", digits, " ") }
  { key = $4 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    for (i = 5; i <= 9; ++i) if ($i != "-") { sum[key, i] += $i; count[key, i]++ } }
  END {
    for (k = 1; k <= n; ++k) {
      key = order[k]; split(key, part, " ")
      printf "%-10s %-8s %-9s", part[1], part[2], part[3]
      for (i = 5; i <= 9; ++i) {
        if (count[key, i]) printf " %*.*f", width[i - 4], digits[i - 4], sum[key, i] / count[key, i]
        else printf " %*s", width[i - 4], "-"
      }
      printf "\n"
    }
  }' "$rows"

echo
echo "16-bit against 8-bit samples of the same picture: mean SAD change, the worst image's change"
echo "and the generate time's ratio (images with both SADs only):"
printf '%-10s %-8s %-9s %9s %13s %10s\n' samples trimap method mean_sad% worst_image% time_x
awk '
  { colour = $4; sub(/(8|16|16half)$/, "", colour); depth = substr($4, length(colour) + 1)
    key = colour " " $1 " " $2 " " $3
    if ($5 != "-") sad[key, depth] = $5
    if ($8 != "-") time[key, depth] = $8
    if (depth != "8") { group = $4 " " $2 " " $3; if (!(group in seen)) { seen[group] = 1; order[++n] = group }
                        member[group, ++size[group]] = key SUBSEP depth } }
  END {
    for (g = 1; g <= n; ++g) {
      group = order[g]; s8 = 0; s16 = 0; t8 = 0; t16 = 0; worst = -1e9; used = 0
      for (m = 1; m <= size[group]; ++m) {
        split(member[group, m], part, SUBSEP); key = part[1]; depth = part[2]
        if (!((key, "8") in sad) || !((key, depth) in sad)) continue
        used++; s8 += sad[key, "8"]; s16 += sad[key, depth]
        if (sad[key, "8"] > 0) {
          change = 100 * (sad[key, depth] / sad[key, "8"] - 1)
          if (change > worst) worst = change
        }
        if (((key, "8") in time) && ((key, depth) in time)) { t8 += time[key, "8"]; t16 += time[key, depth] }
      }
      split(group, part, " ")
      if (used == 0 || s8 == 0) {
        printf "%-10s %-8s %-9s %9s %13s %10s\n", part[1], part[2], part[3], "-", "-", "-"
        continue
      }
      ratio = t8 > 0 ? sprintf("%.2f", t16 / t8) : "-"
      printf "%-10s %-8s %-9s %+9.2f %+13.2f %10s\n", part[1], part[2], part[3], 100 * (s16 / s8 - 1), worst, ratio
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
