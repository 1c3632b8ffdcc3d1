#!/usr/bin/env bash
# Prepares a ready door directory: the door and its setup program, the
# configuration, the opening picture, the instructions and the telnet
# front-end script. Existing standings and an existing configuration are kept.
#
#   scripts/make-demo-dir.sh DIRECTORY [BUILD-DIRECTORY]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?usage: make-demo-dir.sh DIRECTORY [BUILD-DIRECTORY]}"
build="${2:-$top/build}"
mkdir -p "$dir"
for f in TARVOLIN.ANS TARVOLIN.HPS; do
  [ -f "$top/demo/$f" ] && cp "$top/demo/$f" "$dir/$f"
done
for f in TARVOLIN TV_SETUP.COM; do
  if [ ! -x "$build/$f" ]; then
    echo "make-demo-dir.sh: $build/$f is not built" >&2
    exit 1
  fi
  cp "$build/$f" "$dir/$f"
done
cp "$top/scripts/telnet-door.sh" "$dir/telnet-door.sh"
if [ ! -f "$dir/TARVOLIN.CFG" ]; then
  (cd "$dir" && ./TV_SETUP.COM --port=0 --multinode=N --bbs-name="Demo BBS" --sysop-name="Demo Sysop" \
    --drop-file=DOOR.SYS --drop-dir=- --log=Y --ascii-bulletin=BULLETIN.TXT --ansi-bulletin=BULLETIN.ANS \
    --door-title=Tarvolin --banner="Welcome to the demo door!" --charset=CP437 --games=3 --write >/dev/null)
fi
