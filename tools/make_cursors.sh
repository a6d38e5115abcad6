#!/usr/bin/env bash
# Draws the 47 named cursor images into resources/cursors with ImageMagick: 32 x 32 PNGs, black outlines
# on white so that each shows on any background. The hot spots are kept with the cursor table in
# src/components/CursorLib.cpp; a drawing that moves a tip must move its hot spot there too.
# Run from anywhere: tools/make_cursors.sh
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/cursors"
mkdir -p "$out"

outline=(-stroke black -strokewidth 1 -fill white)
pointer="polygon 1,1 1,20 6,15 10,24 13,23 9,14 15,14"
cross="line 8,1 8,15 line 1,8 15,8"
slash="fill none circle 24,24 24,17 line 19,19 29,29"
lens="circle 12,12 12,3 line 18,18 28,28 line 19,17 29,27 line 17,19 27,29"
pencil="translate 16,16 rotate 45 polygon 0,20 -3,13 -3,-14 3,-14 3,13 line -3,9 3,9"
dropper="translate 16,16 rotate 45 polygon 0,20 -1,10 -2,-4 2,-4 1,10 rectangle -4,-6 4,-4 roundrectangle -3,-14 3,-6 2,2"

# draw NAME PRIMITIVE...: every primitive is drawn outlined on a transparent 32 x 32 canvas.
draw() {
    local name="$1"
    shift
    local args=()
    for primitive in "$@"; do
        args+=(-draw "$primitive")
    done
    convert -size 32x32 xc:none "${outline[@]}" "${args[@]}" -strip "PNG32:$out/$name.png"
}

# A fill cursor: the cross hair and a swatch showing the fill's pattern.
swatch() {
    local name="$1"
    shift
    draw "$name" "$cross" "rectangle 14,14 30,30" "$@"
}

# A movement cursor: one arrow turned toward its direction, tip at the edge of the canvas.
arrow() {
    draw "$1" "translate 16,16 rotate $2 polygon 0,-14 9,-4 3,-4 3,13 -3,13 -3,-4 -9,-4"
}

draw HAND "polygon 9,1 12,1 12,12 14,10 17,11 17,13 19,12 22,13 22,15 24,14 27,16 27,24 24,30 12,30 5,21 5,18 7,17 9,19"
draw DRAW "$pencil"
draw PEN "translate 16,16 rotate 45 polygon 0,20 -4,10 -4,-14 4,-14 4,10 line 0,20 0,12"
draw BRUSH "translate 16,16 rotate 45 polygon 0,20 -3,14 -3,6 3,6 3,14 rectangle -2,0 2,6 rectangle -2,-14 2,0"
draw CRAYON "translate 16,16 rotate 45 polygon 0,20 -4,12 -4,-14 4,-14 4,12 line -4,6 4,6 line -4,-8 4,-8"
draw MARKER "translate 16,16 rotate 45 polygon -3,20 3,20 5,12 5,-14 -5,-14 -5,12 line -5,4 5,4"
draw ERASER "translate 16,16 rotate 45 polygon -6,14 6,14 6,-12 -6,-12 line -6,6 6,6"
draw FILL "polygon 3,26 8,13 15,6 26,17 19,24" "line 15,6 15,1 line 8,13 3,13"
draw SPRAY "rectangle 14,10 26,30 rectangle 17,5 23,10 rectangle 10,6 17,9" "fill black stroke none circle 2,4 2,5 circle 6,2 6,3 circle 5,7 5,8 circle 8,5 8,6 circle 2,10 2,11"
draw ROLLER "roundrectangle 4,2 24,10 3,3" "line 24,6 28,6 line 28,6 28,16 line 28,16 16,16 line 16,16 16,20" \
    "rectangle 14,20 18,30"
draw PICK "$dropper"
draw MAGNIFY "$lens"
draw ZOOMIN "$lens" "line 8,12 16,12 line 12,8 12,16"
draw ZOOMOUT "$lens" "line 8,12 16,12"
draw GRAB "roundrectangle 6,10 26,28 6,6" "line 11,10 11,15 line 16,10 16,15 line 21,10 21,15"
draw MOVE "polygon 16,1 21,7 18,7 18,14 25,14 25,11 31,16 25,21 25,18 18,18 18,25 21,25 16,31 11,25 14,25 14,18 7,18 7,21 1,16 7,11 7,14 14,14 14,7 11,7"
draw PICKUP "$pointer" "polygon 23,14 29,20 26,20 26,30 20,30 20,20 17,20"
draw DROP "$pointer" "rectangle 17,19 29,29"
draw MULTIDROP "$pointer" "rectangle 21,15 31,25 rectangle 18,18 28,28 rectangle 15,21 25,31"
draw EDIT "$pointer" "translate 23,23 rotate 45 polygon 0,9 -2,5 -2,-7 2,-7 2,5"
draw NOEDIT "$pointer" "translate 23,23 rotate 45 polygon 0,9 -2,5 -2,-7 2,-7 2,5" "$slash"
draw PROPS "$pointer" "rectangle 17,16 29,30 line 19,20 27,20 line 19,23 27,23 line 19,26 25,26"
draw DELETE "$pointer" "line 18,18 29,29 line 29,18 18,29 line 19,18 30,29 line 30,18 19,29"
draw LINE "$cross" "line 14,30 30,14"
swatch FILLS "rectangle 14,14 30,30" "fill black rectangle 16,16 28,28"
swatch FILLDL "line 14,22 22,14 line 14,30 30,14 line 22,30 30,22"
swatch FILLDR "line 22,14 30,22 line 14,14 30,30 line 14,22 22,30"
swatch FILLCD "line 14,22 22,14 line 14,30 30,14 line 22,30 30,22 line 22,14 30,22 line 14,14 30,30 line 14,22 22,30"
swatch FILLC "line 14,22 30,22 line 22,14 22,30 line 14,18 30,18 line 14,26 30,26 line 18,14 18,30 line 26,14 26,30"
swatch FILLH "line 14,18 30,18 line 14,22 30,22 line 14,26 30,26"
swatch FILLV "line 18,14 18,30 line 22,14 22,30 line 26,14 26,30"
draw CIRCLE "$cross" "circle 22,22 22,14"
draw SQUARE "$cross" "rectangle 14,14 30,30"
draw RNDRECT "$cross" "roundrectangle 14,14 30,30 4,4"
draw LINE2 "$cross" "polygon 14,28 28,14 30,16 16,30"
draw NOFILL "$cross" "fill none rectangle 14,14 30,30 line 14,30 30,14"
draw NOREPLACE "$pointer" "polygon 17,19 23,15 23,18 29,18 29,20 23,20 23,23" "$slash"
draw NOPICK "$dropper" "$slash"
draw REPLACE "$pointer" "polygon 17,20 23,15 23,18 30,18 30,22 23,22 23,25" "polygon 30,28 24,23 24,26 17,26 17,30"
arrow MOVEU 0
arrow MOVEUR 45
arrow MOVER 90
arrow MOVEDR 135
arrow MOVED 180
arrow MOVEDL 225
arrow MOVEL 270
arrow MOVEUL 315
