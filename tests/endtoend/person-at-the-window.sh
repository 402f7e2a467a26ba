#!/usr/bin/env bash
# A person's work with tarnwick from start to end, with real pointer and key input on a
# virtual X server, and every file written checked with ImageMagick alone:
#   1. 8 bits: open the photograph through the Open dialog, a Keep and a Delete stroke,
#      Create Cut-Out, Save As TIFF (filter chosen by keyboard) and PNG, Save Project, quit;
#      over blue, a soft-edge pixel of the TIFF is the PNG's;
#   2. the project loaded again, its cut-out saved as a second TIFF, quit without a question;
#   3. 16 bits: a 16-bit PNG copy of the photograph, the two strokes, the cut-out as PNG and
#      TIFF (compared over blue as in 1), quit: the unsaved-changes question comes, since
#      only the cut-out was saved, and its Save Project saves the work before the program ends;
#   4. the plug-in's round trip through mapped files and through a control file: two
#      strokes, Save and Apply, and what the host got back.
# Each step leaves a numbered screenshot in the screenshot folder; a failure leaves a last
# one, prints the end of the session log and exits non-zero.
#
#   person-at-the-window.sh <tarnwick> <host program> <photograph> <screenshot folder>
set -euo pipefail

if (($# != 4)); then
  echo "usage: $0 <tarnwick> <host program> <photograph> <screenshot folder>" >&2
  exit 2
fi
program=$1
host=$2
photo=$3
shots=$4

# ---------------------------------------------------------------------------------------
# A world of its own: home, XDG folders and temporary folder in a fresh folder, so no
# setting, log or file of the user's is read or written.
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-endtoend.XXXXXX")
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_CONFIG_DIRS=$work/machine XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
  SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
logs=$XDG_DATA_HOME/OsgroveTech/Tarnwick3/logs
# The update and news checks are put off, so the run never reaches for the network.
mkdir -p "$XDG_CONFIG_HOME/OsgroveTech"
printf '[General]\nUpdateSupressUntil=4102444800\nNewsSupressUntil=4102444800\n' \
  >"$XDG_CONFIG_HOME/OsgroveTech/Tarnwick3.conf"
files=$work/files
mkdir -p "$files"
rm -rf "$shots"
mkdir -p "$shots"

xvfb_pid=
program_pid=
log=
step=0

cleanup() {
  if [[ -n $program_pid ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # The session logs stay beside the screenshots.
  cp "$logs"/*.txt "$shots"/ 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  if [[ -n $xvfb_pid ]]; then
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "the screen at the failure: $shots/failure.png" >&2
  fi
  if [[ -n $log && -f $log ]]; then
    echo "--- the end of the session log $(basename "$log"):" >&2
    tail -n 40 "$log" >&2
  fi
  if [[ -s $work/program.out ]]; then
    echo "--- the end of the programs' own output:" >&2
    tail -n 20 "$work/program.out" >&2
  fi
  exit 1
}
trap 'fail "a command failed at line $LINENO"' ERR

say() { echo "[$SECONDS s] $*"; }

# A screenshot of the whole screen, numbered by step.
shot() {
  step=$((step + 1))
  import -window root "$(printf '%s/%02d-%s.png' "$shots" "$step" "$1")"
}
last_shot() { printf '%s/%02d-%s.png' "$shots" "$step" "$1"; }

# ---------------------------------------------------------------------------------------
# The display: Xvfb on the first free display from :99, reachable only with our cookie.
start_display() {
  export XAUTHORITY=$work/Xauthority
  : >"$XAUTHORITY"
  local n cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  for n in $(seq 99 199); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    xauth -q add ":$n" . "$cookie"
    Xvfb ":$n" -screen 0 1600x1000x24 -auth "$XAUTHORITY" -nolisten tcp -noreset >"$work/xvfb-$n.log" 2>&1 &
    xvfb_pid=$!
    local tries
    for tries in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=:$n
        say "Xvfb on :$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  fail "no free display for Xvfb"
}

# ---------------------------------------------------------------------------------------
# The program and its session log.

# Starts a command that runs the program (in the background) and finds the session log
# the new run opened.
start_program() {
  local before
  before=$(ls "$logs" 2>/dev/null | sort || true)
  "$@" >>"$work/program.out" 2>&1 &
  program_pid=$!
  local end=$((SECONDS + 30))
  log=
  while [[ -z $log ]]; do
    ((SECONDS < end)) || fail "no session log appeared within 30 s"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended at its start"
    local name
    name=$(comm -13 <(echo "$before") <(ls "$logs" 2>/dev/null | sort) | tail -n 1 || true)
    [[ -n $name ]] && log=$logs/$name
    sleep 0.1
  done
  # The log is the new program's own: everything in it counts, even what it wrote before the
  # log was found (a plug-in run begins its session at once).
  mark=0
}

# The session log's lines so far: waits look only at later lines.
mark_log() { mark=$(wc -l <"$log"); }

# Waits until a line after the mark holds `text`, at most `limit` seconds; the mark moves to
# that line, so a later wait still sees what the program logged after it.
wait_log() {
  local limit=$1 text=$2
  local end=$((SECONDS + limit)) found
  until found=$(tail -n +$((mark + 1)) "$log" | grep -nF -m 1 -- "$text"); do
    ((SECONDS < end)) || fail "no \"$text\" in the session log within $limit s"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for \"$text\""
    sleep 0.2
  done
  mark=$((mark + ${found%%:*}))
}

# Waits for an engine command to run to its end.
wait_command() { wait_log "$1" "$2 - hasFinished"; }

# Waits for the program to end by itself and checks its exit code.
wait_exit() {
  local limit=$1 end=$((SECONDS + $1))
  while kill -0 "$program_pid" 2>/dev/null; do
    if xdotool search --onlyvisible --name '^Unsaved changes$' >/dev/null 2>&1; then
      fail "the program asked about unsaved changes"
    fi
    ((SECONDS < end)) || fail "the program did not end within $limit s"
    sleep 0.2
  done
  local code=0
  wait "$program_pid" || code=$?
  program_pid=
  ((code == 0)) || fail "the program left with exit code $code"
}

# ---------------------------------------------------------------------------------------
# Windows, keys and the pointer. No window manager runs: windows sit at the screen's origin
# without frames and get focus only when given it.

# Sets `found` to the first visible window whose name matches the pattern.
find_window() {
  local pattern=$1 limit=$2
  found=$(timeout "$limit" xdotool search --sync --onlyvisible --name "$pattern" | head -n 1) || true
  [[ -n $found ]] || fail "no window named \"$pattern\" within $limit s"
}

focus() { timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"; }

# Keys to the window with focus, e.g. `keys ctrl+o`.
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }

# Types a text into the window with focus.
type_text() { xdotool type --clearmodifiers --delay 10 -- "$1"; }

main_window() {
  find_window '^Tarnwick 3' 30
  window=$found
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
  sleep 0.3
  focus "$window"
}

# Waits until no window is named `title`, then gives the main window the focus back (with
# no window manager, focus leaves with the dialog).
dialog_done() {
  local title=$1 end=$((SECONDS + 20))
  while xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "the dialog \"$title\" stayed open"
    sleep 0.2
  done
  focus "$window"
}

# Answers a file dialog: the dialog named `title` gets the path typed into its name field.
answer_file_dialog() {
  local title=$1 path=$2
  find_window "^$title\$" 20
  focus "$found"
  sleep 0.3
  keys ctrl+a
  type_text "$path"
  keys Return
  dialog_done "$title"
}

# Chooses an entry of the File menu: the pointer opens the menu, the entry's underlined
# letter picks the entry.
file_menu() {
  xdotool mousemove 20 8 click 1
  sleep 0.5
  keys "$1"
}

# Save As: the name typed without an extension, the filter chosen in the dialog by keyboard
# (Tab from the name to the filter list, Down `filter` times, back with Shift+Tab); the
# screenshot `name` shows the dialog as it is accepted.
answer_save_as() {
  local path=$1 filter=$2 name=$3 i
  find_window '^Save As$' 20
  focus "$found"
  sleep 0.3
  keys ctrl+a
  type_text "$path"
  keys Tab
  for ((i = 0; i < filter; i++)); do keys Down; done
  keys shift+Tab
  sleep 0.3
  shot "$name"
  keys Return
  dialog_done 'Save As'
}

# Waits until a file exists (a project is written under another name and renamed when whole).
wait_file() {
  local path=$1 limit=$2 end=$((SECONDS + $2))
  until [[ -e $path ]]; do
    ((SECONDS < end)) || fail "no $(basename "$path") within $limit s"
    sleep 0.2
  done
}

# ---------------------------------------------------------------------------------------
# Where the photograph lies on the screen. The empty canvas is one colour; the photograph
# is what ImageMagick's -trim leaves of the canvas against that colour.

# The run of canvas colour through `centre` along one line of a screenshot: "first last".
# The line is "WxH+X+Y" (one pixel high or wide) and `centre` is counted along it.
canvas_run() {
  local screen=$1 line=$2 centre=$3
  convert "$screen" -crop "$line" +repage -fill black +opaque "$canvas_colour" -fill white \
    -opaque "$canvas_colour" -depth 8 gray:- | od -An -v -tu1 -w1 |
    awk -v c="$centre" '{v[NR-1]=$1} END {a=c; while (a>0 && v[a-1]==255) a--;
      e=c; while ((e+1) in v && v[e+1]==255) e++; print a, e}'
}

# From the empty window's screenshot: the canvas colour and the canvas's extent through the
# screen's centre.
learn_canvas() {
  local empty=$1
  canvas_colour=$(convert "$empty" -format '%[pixel:p{800,500}]' info:)
  read -r cx0 cx1 < <(canvas_run "$empty" 1600x1+0+500 800)
  read -r cy0 cy1 < <(canvas_run "$empty" 1x1000+800+0 500)
  ((cx1 - cx0 > 400 && cy1 - cy0 > 300)) || fail "the empty canvas is only ${cx0}..${cx1} x ${cy0}..${cy1}"
  say "canvas $canvas_colour at x ${cx0}..${cx1}, y ${cy0}..${cy1}"
}

# Finds the photograph of `iw` x `ih` pixels in a screenshot: pw ph px py on the screen.
# The canvas is searched a few pixels inside the edges it had in the empty window, as the
# bars around it may grow a little once an image is open. A photograph fitted on the screen
# spans the canvas one way: that way its extent is the canvas's, read along a line of canvas
# colour just beside the photograph.
find_photo() {
  local screen=$1 inset=8 geometry
  iw=$2
  ih=$3
  local x0=$((cx0 + inset)) y0=$((cy0 + inset)) x1=$((cx1 - inset)) y1=$((cy1 - inset))
  geometry=$(convert "$screen" -crop "$((x1 - x0 + 1))x$((y1 - y0 + 1))+$x0+$y0" +repage \
    -bordercolor "$canvas_colour" -border 1 -trim -format '%w %h %X %Y' info:)
  read -r pw ph px py <<<"$geometry"
  px=$((${px#+} - 1 + x0))
  py=$((${py#+} - 1 + y0))
  ((pw > 100 && ph > 100)) || fail "no photograph on the canvas (found ${pw}x${ph})"
  local across=0 down=0
  ((px <= x0 && px + pw - 1 >= x1)) && across=1
  ((py <= y0 && py + ph - 1 >= y1)) && down=1
  ((across + down < 2)) || fail "the photograph (${pw}x${ph}+${px}+${py}) fills the whole canvas"
  if ((across)); then
    read -r px right < <(canvas_run "$screen" "1600x1+0+$((py - 2))" $((px + pw / 2)))
    pw=$((right - px + 1))
  elif ((down)); then
    read -r py bottom < <(canvas_run "$screen" "1x1000+$((px - 2))+0" $((py + ph / 2)))
    ph=$((bottom - py + 1))
  fi
  # The photograph keeps its proportions on the screen.
  local skew=$((pw * ih - ph * iw))
  ((skew < 0)) && skew=$((-skew))
  ((skew <= 2 * (iw + ih))) || fail "the photograph on the screen (${pw}x${ph}) is not in the image's proportions"
  say "photograph ${iw}x${ih} shown at ${pw}x${ph}+${px}+${py}"
}

# Fits the photograph on the screen and finds it.
show_photo() {
  local name=$1
  keys ctrl+0
  sleep 0.5
  shot "$name"
  find_photo "$(last_shot "$name")" "$2" "$3"
}

# Points are given on the photograph as 2560 x 1600 pixels, whatever the size of the copy
# in use: the screen point and the image point of one.
screen_x() { echo $((px + ($1 * pw + 1280) / 2560)); }
screen_y() { echo $((py + ($1 * ph + 800) / 1600)); }
image_x() { echo $(($1 * iw / 2560)); }
image_y() { echo $(($1 * ih / 1600)); }

# Drags the pointer along points "x,y x,y ..." with the left button held.
stroke() {
  local first=1 point x y
  for point in "$@"; do
    x=$(screen_x "${point%,*}")
    y=$(screen_y "${point#*,}")
    # Short steps, as a hand moves. (No --sync: it waits for ever when the pointer is
    # already there.)
    if ((first)); then
      xdotool mousemove "$x" "$y" sleep 0.1 mousedown 1
      first=0
    else
      xdotool mousemove "$x" "$y"
    fi
    sleep 0.03
  done
  xdotool mouseup 1
}

# Points every `steps`th of the way from (x0,y0) to (x1,y1).
line_points() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=$5 i
  for ((i = 0; i <= steps; i++)); do
    echo -n "$((x0 + (x1 - x0) * i / steps)),$((y0 + (y1 - y0) * i / steps)) "
  done
}

# ---------------------------------------------------------------------------------------
# Checks with ImageMagick.

# "depth channels widthxheight" of an image file, e.g. "8 srgba 2560x1600".
describe() { identify -format '%z %[channels] %wx%h' "$1"; }

# The R G B A values of the pixels at points "x,y ..." at 8 or 16 bits, all on one line,
# read with one decoding of the file.
pixels() {
  local file=$1 depth=$2 type=u1 point crops=()
  shift 2
  ((depth == 16)) && type=u2
  for point in "$@"; do
    crops+=(\( -clone 0 -crop "1x1+${point%,*}+${point#*,}" +repage \))
  done
  convert "$file" -alpha on "${crops[@]}" -delete 0 +append -depth "$depth" -endian MSB rgba:- |
    od -An -v --endian=big -t$type | xargs
}

expect_format() {
  local file=$1 expected=$2 found
  [[ -f $file ]] || fail "no file $file"
  found=$(describe "$file")
  [[ $found == "$expected" ]] || fail "$(basename "$file") is \"$found\", expected \"$expected\""
}

# ---------------------------------------------------------------------------------------
# The work. The Keep stroke runs across the ladybird's red shell, the Delete stroke through
# the blurred green at the top; the cut-outs are checked along the middle of each.
keep_stroke=(1760 770 1880 770)
delete_stroke=(900 200 1400 200)
keep_checks=(1790 1820 1850)
delete_checks=(1000 1150 1300)

# Waits for the document's session and its analysis after an image or project is opened.
wait_analysis() {
  wait_command 60 "Beginning Session..."
  wait_command 120 "Finding Edges in Image..."
}

paint_keep_and_delete() {
  keys k
  mark_log
  stroke $(line_points "${keep_stroke[@]}" 12)
  wait_command 60 "Brushing..."
  keys d
  mark_log
  stroke $(line_points "${delete_stroke[@]}" 12)
  wait_command 60 "Brushing..."
}

create_cutout() {
  mark_log
  keys ctrl+u
  wait_command 120 "Creating Cut-out..."
}

# The alpha rule of a cut-out of `source` (`iw` x `ih` pixels), checked along the middle of
# each stroke: opaque with the source's colour under Keep, transparent under Delete.
check_cutout() {
  local file=$1 source=$2 depth=$3 name x i at out src kept=() deleted=() opaque=255
  name=$(basename "$file")
  ((depth == 16)) && opaque=65535
  for x in "${keep_checks[@]}"; do
    kept+=("$(image_x "$x"),$(image_y "${keep_stroke[1]}")")
  done
  for x in "${delete_checks[@]}"; do
    deleted+=("$(image_x "$x"),$(image_y "${delete_stroke[1]}")")
  done
  read -r -a out <<<"$(pixels "$file" "$depth" "${kept[@]}" "${deleted[@]}")"
  read -r -a src <<<"$(pixels "$source" "$depth" "${kept[@]}")"
  for i in "${!kept[@]}"; do
    at=$((4 * i))
    ((out[at + 3] == opaque)) || fail "$name at ${kept[i]} under the Keep stroke has alpha ${out[at + 3]}"
    [[ ${out[*]:at:3} == "${src[*]:at:3}" ]] ||
      fail "$name at ${kept[i]} under the Keep stroke is ${out[*]:at:3}, the source ${src[*]:at:3}"
  done
  for i in "${!deleted[@]}"; do
    at=$((4 * (${#kept[@]} + i)))
    ((out[at + 3] == 0)) || fail "$name at ${deleted[i]} under the Delete stroke has alpha ${out[at + 3]}"
  done
}

quit_program() {
  keys ctrl+q
  wait_exit 60
}

# Quits with work that only a project would keep: the unsaved-changes question must come; its
# Save Project button (two back-tabs from Cancel, the default) asks for the project's name, and
# the program ends once the project is written.
quit_saving_the_project() {
  local project=$1
  keys ctrl+q
  find_window '^Unsaved changes$' 20
  focus "$found"
  sleep 0.3
  shot unsaved-changes-question
  keys shift+Tab shift+Tab space
  answer_file_dialog 'Save Project' "$project"
  wait_exit 120
  [[ -s $project ]] || fail "the question's Save Project wrote no $(basename "$project")"
}

# The first pixel of a cut-out's soft edge, where its alpha is neither transparent nor opaque:
# "x,y".
soft_edge_pixel() {
  local file=$1 mask=$work/soft-edge.png found
  convert "$file" -alpha extract -fill black -opaque white -fill white +opaque black "$mask"
  found=$(identify -define identify:locate=maximum -define identify:limit=1 "$mask" | awk '/Gray:/ {print $2, $4}')
  [[ ${found%% *} != 0 ]] || fail "$(basename "$file") has no soft edge"
  echo "${found#* }"
}

# A soft-edge pixel of the TIFF laid over blue by ImageMagick is the PNG's laid over blue, within
# one level: the TIFF's alpha is read as the PNG's (unassociated), its colours not divided by it.
expect_tiff_as_png_over_blue() {
  local tiff=$1 png=$2 depth=$3 point i difference over_tiff over_png alpha
  point=$(soft_edge_pixel "$png")
  convert "$tiff" -background blue -flatten "$work/over-blue-tiff.miff"
  convert "$png" -background blue -flatten "$work/over-blue-png.miff"
  read -r -a over_tiff <<<"$(pixels "$work/over-blue-tiff.miff" "$depth" "$point")"
  read -r -a over_png <<<"$(pixels "$work/over-blue-png.miff" "$depth" "$point")"
  read -r -a alpha <<<"$(pixels "$png" "$depth" "$point")"
  for i in 0 1 2; do
    difference=$((over_tiff[i] - over_png[i]))
    ((difference < 0)) && difference=$((-difference))
    ((difference <= 1)) || fail "over blue at $point (alpha ${alpha[3]}) $(basename "$tiff") is" \
      "${over_tiff[*]:0:3}, $(basename "$png") ${over_png[*]:0:3}"
  done
  say "over blue at $point (alpha ${alpha[3]} of the ${depth}-bit cut-out) the TIFF and the PNG are ${over_png[*]:0:3}"
}

start_display

say "Stand-alone, 8 bits: open, strokes, cut-out, Save As TIFF, Save Project"
start_program "$program"
main_window
sleep 1
shot empty-window
learn_canvas "$(last_shot empty-window)"
keys ctrl+o
mark_log
answer_file_dialog Open "$photo"
wait_analysis
main_window
show_photo photograph-analysed 2560 1600
paint_keep_and_delete
shot keep-and-delete-strokes
create_cutout
shot cutout
file_menu a
answer_save_as "$files/LadyBirdCutout" 1 save-as-tiff
file_menu a
answer_save_as "$files/LadyBirdCutout" 0 save-as-png
project=$files/LadyBird.twpj
mark_log
keys ctrl+shift+s
answer_file_dialog 'Save Project' "$project"
wait_file "$project" 60
shot saved
quit_program
first_tiff=$files/LadyBirdCutout.tiff
expect_format "$first_tiff" "8 srgba 2560x1600"
check_cutout "$first_tiff" "$photo" 8
expect_format "$files/LadyBirdCutout.png" "8 srgba 2560x1600"
expect_tiff_as_png_over_blue "$first_tiff" "$files/LadyBirdCutout.png" 8
[[ -s $project ]] || fail "no project file"

say "Stand-alone: the project loaded again and its cut-out saved as a second TIFF"
start_program "$program"
main_window
keys ctrl+shift+o
answer_file_dialog 'Load Project' "$project"
wait_analysis
main_window
sleep 0.5
shot project-reopened
file_menu a
answer_save_as "$files/LadyBirdAgain" 1 save-as-tiff-again
quit_program
second_tiff=$files/LadyBirdAgain.tiff
expect_format "$second_tiff" "8 srgba 2560x1600"
difference=$(compare -metric AE "$first_tiff" "$second_tiff" null: 2>&1) || true
[[ $difference == 0 ]] || fail "the reopened project's cut-out differs from the first in $difference pixels"

say "Stand-alone, 16 bits: strokes, cut-out, Save As PNG and TIFF, the question when leaving"
# A 16-bit copy whose samples differ in their two bytes, so a byte-swapped write shows.
photo16=$files/LadyBird16.png
convert "$photo" -depth 16 -evaluate add 0.15% "PNG48:$photo16"
expect_format "$photo16" "16 srgb 2560x1600"
start_program "$program"
main_window
keys ctrl+o
answer_file_dialog Open "$photo16"
wait_analysis
main_window
show_photo photograph-16-bits 2560 1600
paint_keep_and_delete
create_cutout
shot cutout-16-bits
file_menu a
answer_save_as "$files/LadyBird16Cutout" 0 save-as-png-16-bits
file_menu a
answer_save_as "$files/LadyBird16Cutout" 1 save-as-tiff-16-bits
quit_saving_the_project "$files/LadyBird16.twpj"
png16=$files/LadyBird16Cutout.png
expect_format "$png16" "16 srgba 2560x1600"
check_cutout "$png16" "$photo16" 16
expect_format "$files/LadyBird16Cutout.tiff" "16 srgba 2560x1600"
expect_tiff_as_png_over_blue "$files/LadyBird16Cutout.tiff" "$png16" 16

# The plug-in hands over a smaller copy, as a layer of its document.
layer=$files/layer.png
convert "$photo" -resize 1280x800 -depth 8 "PNG24:$layer"
for form in shared control; do
  say "Plug-in round trip through the $form form"
  returned=$files/returned-$form.png
  start_program "$host" "$program" "$form" "$layer" "$returned"
  main_window
  wait_analysis
  show_photo "plug-in-$form" 1280 800
  paint_keep_and_delete
  shot plug-in-$form-strokes
  mark_log
  keys ctrl+s
  wait_exit 120
  expect_format "$returned" "8 srgba 1280x800"
  check_cutout "$returned" "$layer" 8
done

say "All steps passed in $SECONDS s; screenshots in $shots"
