#!/usr/bin/env bash
# Prepares a door directory to try the door in: installs the built door there
# the way scripts/install.sh does for a sysop (the programs replaced, the
# picture, the instructions, the configuration and the standings kept) and,
# when it has no configuration yet, writes one for a "Demo BBS".
#
#   scripts/make-demo-dir.sh DIRECTORY [BUILD-DIRECTORY]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?usage: make-demo-dir.sh DIRECTORY [BUILD-DIRECTORY]}"
build="${2:-$top/build}"
exec "$top/scripts/install.sh" --from="$build" "$dir" \
  --port=0 --multinode=N --bbs-name="Demo BBS" --sysop-name="Demo Sysop" \
  --drop-file=DOOR.SYS --drop-dir=- --log=Y --ascii-bulletin=BULLETIN.TXT --ansi-bulletin=BULLETIN.ANS \
  --door-title=Tarvolin --banner="Welcome to the demo door!" --charset=CP437 --games=3 --write
