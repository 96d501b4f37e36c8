#!/usr/bin/env bash
# Pictures with text, drawn by ImageMagick with the stand-in fonts.
# Usage: pictures.sh DATA_DIR   (the fonts must already be in DATA_DIR/fonts)
# Dates and other variable chunks are left out so the files are reproducible.
set -euo pipefail

data=$1
regular=$data/fonts/VelmarType-Normal_4.03.ttf
bold=$data/fonts/VelmarType-Bold_4.03.ttf
wide=$data/fonts/VelmarType-ExtendedBold_4.03.ttf
stable=(-strip -define png:exclude-chunks=date,time)
mkdir -p "$data/help"

# Brand logo: white rings and a wordmark on transparency (shown on dark grey).
convert -size 400x120 xc:none \
  -fill none -stroke white -strokewidth 7 \
  -draw "circle 52,60 52,22" -draw "circle 88,60 88,22" -draw "circle 124,60 124,22" \
  -stroke none -fill white -font "$wide" -pointsize 46 -annotate +176+78 "VELMAR" \
  "${stable[@]}" "PNG32:$data/logo.png"

# Welcome picture: flat colours, four steps.
steps=("Drop your footage into the window" "Choose the animation and the claim"
       "Set ring colour, size and position" "Render to MP4, MOV or TIFF")
args=()
for i in 0 1 2 3; do
  y=$((470 + i * 260))
  args+=(-fill "#0096ED" -draw "roundrectangle 200,$y 2200,$((y + 210)) 24,24"
         -fill white -font "$wide" -pointsize 110 -annotate "+260+$((y + 145))" "$((i + 1))"
         -font "$regular" -pointsize 80 -annotate "+420+$((y + 135))" "${steps[$i]}")
done
convert -size 2400x1600 xc:"#262626" \
  -fill "#333333" -draw "rectangle 0,0 2400,330" \
  -fill white -font "$bold" -pointsize 130 -annotate +200+225 "Getting started" \
  "${args[@]}" "${stable[@]}" "PNG24:$data/getting-started.png"

# Interface help sheets: a sketch of the window with numbered notes.
help_sheet() {
  local out=$1 title=$2; shift 2
  local notes=() n=1
  for text in "$@"; do
    notes+=(-fill "#0096ED" -draw "circle 800,$((200 + n * 110)) 800,$((230 + n * 110))"
            -fill white -font "$bold" -pointsize 36 -annotate "+788+$((213 + n * 110))" "$n"
            -font "$regular" -pointsize 36 -annotate "+855+$((212 + n * 110))" "$text")
    n=$((n + 1))
  done
  convert -size 1600x1000 xc:"#333333" \
    -fill white -font "$bold" -pointsize 64 -annotate +80+120 "$title" \
    -fill "#1A1A1A" -draw "rectangle 80,200 740,900" \
    -fill "#444444" -draw "rectangle 80,200 260,900" \
    -fill "#262626" -draw "rectangle 260,820 740,900" \
    -fill none -stroke white -strokewidth 5 -draw "circle 500,480 500,400" -stroke none \
    -fill white -font "$bold" -pointsize 36 \
    -annotate +160+300 "1" -annotate +490+310 "2" -annotate +490+875 "3" -annotate +160+860 "4" \
    "${notes[@]}" "${stable[@]}" "PNG24:$out"
}
help_sheet "$data/help/Help_en.png" "Interface Help" \
  "Settings: animation, claim, rings" "Preview with the animated logo" \
  "Timeline: drag the logo clip" "Render: choose the output format"
help_sheet "$data/help/Help_de.png" "Interface Hilfe" \
  "Einstellungen: Animation, Claim, Ringe" "Vorschau mit dem animierten Logo" \
  "Zeitleiste: Logo-Clip verschieben" "Rendern: Ausgabeformat wählen"
