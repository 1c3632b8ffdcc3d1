#!/usr/bin/env bash
# Prepares a ready door directory: configuration, opening picture,
# instructions and the setup program. Existing standings are kept.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?usage: make-demo-dir.sh DIRECTORY}"
mkdir -p "$dir"
for f in TARVOLIN.ANS TARVOLIN.HPS; do
  [ -f "$top/demo/$f" ] && cp "$top/demo/$f" "$dir/$f"
done
[ -x "$top/build/TV_SETUP.COM" ] && cp "$top/build/TV_SETUP.COM" "$dir/TV_SETUP.COM"
if [ ! -f "$dir/TARVOLIN.CFG" ]; then
  printf '%s\r\n' 0 N "Demo BBS" "Demo Sysop" DOOR.SYS "./" LOG \
    BULLETIN.TXT BULLETIN.ANS Tarvolin "Welcome to the demo door!" CP437 3 > "$dir/TARVOLIN.CFG"
fi
