# Sourced by the build and test scripts: times each stage and prints a table of them.
#   tw_stage "build (optimised)" bash scripts/build.sh build ...
# Each stage prints one line when it ends; the whole table is printed when the script exits,
# whether it passed or failed. Processor time is user + system of every process the stage
# waited for, read from the shell's own accounting (`times`), so nothing extra is needed.

tw_stage_rows=()
tw_stage_started="$(date +%s.%N)"

# Children's user + system seconds so far, from the second line of `times`. The builtin must
# run in this shell (not in a command substitution's subshell) to see this shell's children.
tw_times_file="$(mktemp)"
tw_children_seconds() {
  times > "$tw_times_file"
  awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
    printf "%.1f", total
  }' "$tw_times_file"
}

tw_stage_row() {
  printf '%-34s %9s %9s\n' "$1" "$2" "$3"
}

tw_stage() {
  local name="$1"; shift
  local wall0 cpu0 wall1 cpu1 status=0
  tw_children_seconds > "$tw_times_file.0"; cpu0="$(cat "$tw_times_file.0")"
  wall0="$(date +%s.%N)"
  "$@" || status=$?
  wall1="$(date +%s.%N)"
  tw_children_seconds > "$tw_times_file.0"; cpu1="$(cat "$tw_times_file.0")"
  local wall cpu
  wall="$(awk -v a="$wall0" -v b="$wall1" 'BEGIN { printf "%.1f", b - a }')"
  cpu="$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.1f", b - a }')"
  tw_stage_rows+=("$(tw_stage_row "$name" "$wall" "$cpu")")
  echo "== stage \"$name\": ${wall} s wall, ${cpu} s processor (exit $status)"
  return "$status"
}

tw_stage_table() {
  local total_wall
  total_wall="$(awk -v a="$tw_stage_started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')"
  echo
  echo "Stage times on $(nproc) processors (seconds):"
  tw_stage_row "stage" "wall" "processor"
  local row
  for row in "${tw_stage_rows[@]}"; do echo "$row"; done
  tw_children_seconds > "$tw_times_file.0"
  tw_stage_row "total" "$total_wall" "$(cat "$tw_times_file.0")"
  rm -f "$tw_times_file" "$tw_times_file.0"
}
trap tw_stage_table EXIT
