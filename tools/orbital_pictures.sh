#!/bin/bash
# Writes the pictures and text screens of the orbital view of the scale
# bench's chains of 100, 1,000 and 10,000 atoms on monitors 3, 1 and 4,
# after a set of view keys, as `orbiteka-script --png` draws them: 288
# PNGs, each with its 25 screen rows beside it. A change to the describing
# or the painting of the view that should leave the pictures alone is
# checked by writing them with the build before and the build after and
# comparing the two folders byte for byte:
#
#   tools/orbital_pictures.sh OLD/bench/orbiteka-scale-bench OLD/orbiteka-script /tmp/old
#   tools/orbital_pictures.sh NEW/bench/orbiteka-scale-bench NEW/orbiteka-script /tmp/new
#   diff -r /tmp/old /tmp/new && echo same
#
# Usage: tools/orbital_pictures.sh SCALE_BENCH SCRIPT OUT_DIR [JOBS]
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
bench=$(realpath "$1")
script=$(realpath "$2")
out=$(realpath -m "$3")
jobs=${4:-8}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 100 1000 10000; do
  "$bench" --chain-file "$n" "$work/chain$n.DAT"
done

# The keys after the monitor and R (read TEMP.DAT): F5 the orbital view, +
# and - the zoom, 0 the fit, the arrows the view steps, E expand, N normal,
# V the refresh; the last line zooms the standard picture.
keys=(
  '<f5>' '<f5>+' '<f5>+++' '<f5>+++++' '<f5>+++++++' '<f5>+++++++++' '<f5>+++++++++++'
  '<f5>++++' '<f5>++++++' '<f5>-' '<f5>--' '<f5>-----' '<f5>+-'
  '<f5><down>' '<f5><down><down>' '<f5><up>' '<down><f5>' '<f5>++<down>' '<f5><down>+++'
  '<f5>e' '<f5>en' 'e<f5>' '<f5>e+++' '<f5>en+' 'e<f5>++'
  '<f5><f5><f5>' '+<f5>' '<f5>+<f5><f5>' '<f5>v' '<f5>++++v' '<f5>+++0'
  '++'
)

for i in "${!keys[@]}"; do
  for n in 100 1000 10000; do
    for m in 3 1 4; do
      printf '%s %s %s %s\n' "$n" "$m" "$i" "${keys[$i]}"
    done
  done
done | xargs -P "$jobs" -L 1 bash -c '
  work=$1 script=$2 out=$3 n=$4 m=$5 i=$6 keys=$7
  dir=$(mktemp -d -p "$work")
  cp "$work/chain$n.DAT" "$dir/TEMP.DAT"
  cd "$dir"
  "$script" --png "$out/chain${n}_monitor${m}_keys${i}.png" "${m}r${keys}" \
    > "$out/chain${n}_monitor${m}_keys${i}.txt"
  cd / && rm -rf "$dir"' _placeholder "$work" "$script" "$out"
