#!/usr/bin/env bash
# Draws the window's pictures: the tool-bar icons (36 x 36 and 72 x 72 for high-DPI screens),
# the glyphs of the selection buttons (16 x 16 and 32 x 32), the logo (318 x 114) and the
# desktop icon's PNG sizes, rendered from linux/tokobalans.svg (rsvg-convert, librsvg2-bin).
# Each picture is drawn at 4 times its size with ImageMagick and scaled down, for smooth edges.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
im=/usr/bin/convert # ImageMagick itself; another "convert" may come first on PATH

# draw NAME SIZE DIR MVG: a SIZE x SIZE picture on a 4x canvas of 4*SIZE.
draw() {
    local name=$1 size=$2 dir=$3 mvg=$4
    local big=$((size * 4))
    "$im" -size "${big}x${big}" xc:none -draw "$mvg" "/tmp/toko-icon-$$.png"
    "$im" "/tmp/toko-icon-$$.png" -filter Lanczos -resize "${size}x${size}" "PNG32:$here/$dir/$name.png"
    "$im" "/tmp/toko-icon-$$.png" -filter Lanczos -resize "$((size * 2))x$((size * 2))" "PNG32:$here/$dir/$name@2x.png"
    rm -f "/tmp/toko-icon-$$.png"
}

# Tool bar, on a 144 x 144 canvas.
draw open 36 toolbar "
  stroke #8a6d1a stroke-width 5 fill #f2c94c
  path 'M 14,34 L 58,34 L 68,46 L 128,46 L 128,120 L 14,120 Z'
  fill #f8dd85 path 'M 14,120 L 34,64 L 140,64 L 122,120 Z'"
draw save 36 toolbar "
  stroke #1f3f73 stroke-width 6 fill #3a6fc4
  path 'M 16,16 L 112,16 L 128,32 L 128,128 L 16,128 Z'
  stroke none fill #ffffff rectangle 38,22 102,60
  fill #1f3f73 rectangle 84,28 96,54
  fill #dfe8f6 rectangle 34,80 110,122"
draw export 36 toolbar "
  stroke #1e6b34 stroke-width 5 fill #ffffff rectangle 14,14 106,130
  stroke #2f9e52 stroke-width 4 line 14,46 106,46 line 14,74 106,74 line 14,102 106,102 line 46,14 46,130
  stroke none fill #2f9e52 path 'M 84,60 L 118,60 L 118,44 L 140,72 L 118,100 L 118,84 L 84,84 Z'"
draw conditions 36 toolbar "
  stroke #7a1f1f stroke-width 5 fill #ffffff roundrectangle 56,10 88,100 16,16
  fill #d93b3b circle 72,112 72,134
  stroke none fill #d93b3b rectangle 66,46 78,112
  stroke #7a1f1f stroke-width 4 line 90,30 104,30 line 90,50 104,50 line 90,70 104,70"
draw calculate 36 toolbar "
  stroke #2b2b2b stroke-width 5 fill #5b6b7c roundrectangle 26,8 118,136 10,10
  stroke none fill #cfe8cf rectangle 38,20 106,48
  fill #ffffff
  rectangle 38,60 58,78 rectangle 62,60 82,78 rectangle 86,60 106,78
  rectangle 38,84 58,102 rectangle 62,84 82,102 rectangle 86,84 106,102
  rectangle 38,108 58,126 rectangle 62,108 82,126
  fill #e8a23a rectangle 86,108 106,126"
draw clear 36 toolbar "
  stroke #3b5575 stroke-width 5 fill #ffffff rectangle 14,14 100,128
  stroke #8aa2bf stroke-width 6 line 28,40 86,40 line 28,62 86,62 line 28,84 86,84 line 28,106 70,106
  stroke #d93b3b stroke-width 14 stroke-linecap round line 80,78 132,130 line 132,78 80,130"
draw about 36 toolbar "
  stroke #1f3f73 stroke-width 5 fill #3a7bd5 circle 72,72 72,10
  stroke none fill #ffffff circle 72,40 72,50 roundrectangle 62,60 82,116 6,6"
draw update 36 toolbar "
  stroke #2f9e52 stroke-width 14 fill none
  path 'M 118,60 A 48,48 0 0,0 28,56'
  path 'M 26,84 A 48,48 0 0,0 116,88'
  stroke none fill #2f9e52
  path 'M 132,24 L 134,76 L 88,64 Z'
  path 'M 12,120 L 10,68 L 56,80 Z'"
draw site 36 toolbar "
  stroke #3b5575 stroke-width 5 fill #dfe8f6 rectangle 22,20 98,132
  fill #b9cbe3 rectangle 98,56 128,132
  stroke none fill #3a6fc4
  rectangle 34,32 50,48 rectangle 70,32 86,48
  rectangle 34,60 50,76 rectangle 70,60 86,76
  rectangle 34,88 50,104 rectangle 106,68 120,82 rectangle 106,96 120,110
  fill #e8a23a rectangle 52,108 68,132"

# Selection buttons, on a 64 x 64 canvas.
draw copy 16 glyphs "
  stroke #3b5575 stroke-width 4 fill #dfe8f6 rectangle 6,4 40,44
  fill #ffffff rectangle 22,20 58,60"
draw add 16 glyphs "
  stroke none fill #2f9e52 rectangle 26,6 38,58 rectangle 6,26 58,38"
draw delete 16 glyphs "
  stroke #d93b3b stroke-width 11 stroke-linecap round line 12,12 52,52 line 52,12 12,52"

# The logo: the maker's name on a light panel with a spark.
"$im" -size 1272x456 xc:'#f4f7fb' \
    -fill none -stroke '#1f3f73' -strokewidth 8 -draw "roundrectangle 8,8 1263,447 40,40" \
    -stroke none -fill '#e8a23a' -draw "path 'M 150,60 L 70,250 L 150,250 L 110,400 L 260,180 L 175,180 L 235,60 Z'" \
    -font DejaVu-Sans-Bold -pointsize 190 -fill '#1f3f73' -annotate +310+280 'Велтан' \
    -font DejaVu-Sans -pointsize 72 -fill '#3a6fc4' -annotate +318+390 'ЗАО НВП' \
    "/tmp/toko-logo-$$.png"
"$im" "/tmp/toko-logo-$$.png" -filter Lanczos -resize 318x114 "PNG32:$here/logo.png"
rm -f "/tmp/toko-logo-$$.png"

# The desktop icon in the hicolor sizes beside the SVG, for menus and docks that take no SVG.
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$here/linux/icons/tokobalans-$size.png" "$here/linux/tokobalans.svg"
done
