#!/usr/bin/env bash
# timbrist-icon writes the icon at every size of the icon theme, each a PNG
# of its size with an alpha channel (the ground around the box transparent).
# Usage: icon_test.sh TIMBRIST_ICON
set -uo pipefail
tool="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
for size in 16 22 24 32 48 64 128 256; do mkdir -p "$scratch/${size}x${size}/apps"; done
SDL_AUDIODRIVER=dummy "$tool" "$scratch" || { echo "FAIL timbrist-icon ended with $?"; exit 1; }
# A PNG's header: the signature, then IHDR with width, height (4 bytes each,
# big-endian), bit depth and colour type (6: RGBA).
for size in 16 22 24 32 48 64 128 256; do
  f="$scratch/${size}x${size}/apps/timbrist.png"
  read -r w h depth type < <(od -An -tu1 -j16 -N10 "$f" 2>/dev/null |
    awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8, $9, $10 }')
  if [ "${w:-}" = "$size" ] && [ "${h:-}" = "$size" ] && [ "${depth:-}" = 8 ] && [ "${type:-}" = 6 ]; then
    echo "ok   ${size}x${size}"
  else
    echo "FAIL ${size}x${size}: ${w:-?} x ${h:-?}, depth ${depth:-?}, colour type ${type:-?} (want RGBA, 6)"
    failures=$((failures + 1))
  fi
done
# Without its folder argument it explains itself and fails.
if "$tool" >/dev/null 2>&1; then
  echo "FAIL timbrist-icon without a folder succeeded"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
