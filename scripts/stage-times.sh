# Sourced by the build and test scripts: times each stage and prints a table of them.
#   tw_stage "build (optimised)" bash scripts/build.sh build ...
# Each stage prints one line when it ends; the whole table is printed when the script exits,
# whether it passed or failed. Processor time is user + system of every process the stage
# waited for.

tw_stage_rows=()
tw_stage_cpu_total=0
tw_stage_started="$(date +%s.%N)"
tw_stage_timing="$(mktemp)"

tw_stage_row() {
  printf '%-34s %9s %9s\n' "$1" "$2" "$3"
}

tw_stage() {
  local name="$1"; shift
  local TIMEFORMAT='%R %U %S' status=0 wall user system cpu
  # The shell's own timing goes to the file; the command keeps the script's error output.
  { time "$@" 2>&4; } 4>&2 2>"$tw_stage_timing" || status=$?
  read -r wall user system < "$tw_stage_timing"
  wall="$(awk -v w="$wall" 'BEGIN { printf "%.1f", w }')"
  cpu="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.1f", u + s }')"
  tw_stage_cpu_total="$(awk -v t="$tw_stage_cpu_total" -v c="$cpu" 'BEGIN { printf "%.1f", t + c }')"
  tw_stage_rows+=("$(tw_stage_row "$name" "$wall" "$cpu")")
  echo "== stage \"$name\": $wall s wall, $cpu s processor (exit $status)"
  return "$status"
}

tw_stage_table() {
  local row
  echo
  echo "Stage times on $(nproc) processors (seconds):"
  tw_stage_row "stage" "wall" "processor"
  for row in "${tw_stage_rows[@]}"; do echo "$row"; done
  tw_stage_row "total" "$(awk -v a="$tw_stage_started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')" \
    "$tw_stage_cpu_total"
  rm -f "$tw_stage_timing"
}
trap tw_stage_table EXIT
