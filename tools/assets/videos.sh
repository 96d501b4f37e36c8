#!/usr/bin/env bash
# Silent tutorial clips made with the ffmpeg command line.
# Usage: videos.sh DATA_DIR   (the fonts must already be in DATA_DIR/fonts)
# Single-threaded, bit-exact encoding keeps the output identical run to run.
set -euo pipefail

data=$1
font=$data/fonts/VelmarType-Bold_4.03.ttf
mkdir -p "$data/help"

clip() {
  local out=$1 title=$2 colour=$3
  # A progress bar slides in along the bottom; the frame number moves across.
  local graph="[0:v][1:v]overlay=x='-640+640*t/3':y=330"
  graph+=",drawtext=fontfile='$font':text='$title':fontsize=44:fontcolor=white:x=40:y=110"
  graph+=",drawtext=fontfile='$font':text='%{eif\\:n\\:d}':fontsize=28:fontcolor=white:x='40+400*t/3':y=200"
  ffmpeg -v error -nostdin -y -f lavfi -i "color=c=$colour:s=640x360:r=25:d=3" \
    -f lavfi -i "color=c=0x0096ED:s=640x30:r=25:d=3" \
    -filter_complex "$graph" -an -map_metadata -1 -fflags +bitexact -flags:v +bitexact \
    -c:v libx264 -preset medium -crf 30 -pix_fmt yuv420p -threads 1 -movflags +faststart \
    -f mov "$out"
}

clip "$data/help/Tutorial_TVC_ending.mov" "Tutorial\: Ending" 0x1E3246
clip "$data/help/Tutorial_ShortVersion.mov" "Tutorial\: Short Version" 0x32461E
