#!/usr/bin/env bash
# Installs the door in a door directory, or upgrades it there while callers
# are playing.
#
#   scripts/install.sh [--from=BUILD-DIR] [--owner=USER] DOOR-DIR [TV_SETUP.COM option...]
#
# Installs the door's run-time packages, builds the door and TV_SETUP.COM in
# build/ (unless --from names a build directory that holds both), then puts
# the programs and the telnet front end in place by copy-then-rename: a call
# in progress keeps running its old program, the next call starts the new
# one. The sysop's own files are never overwritten: TARVOLIN.CFG, the
# opening picture TARVOLIN.ANS, the instructions TARVOLIN.HPS, the front
# end's telnet-door.conf and every data file stay as they are (the picture,
# the instructions and telnet-door.conf are put there only when missing).
# Without TARVOLIN.CFG the setup program writes one, from the options given
# after the directory (with --write it asks nothing) or by asking on this
# terminal. --owner=USER gives the door directory and all in it to USER, the
# account the door runs as; otherwise, run as root, new files get the owner
# of the directory. Prints what it did, one line per file.
set -euo pipefail
umask 022
top="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  echo "usage: scripts/install.sh [--from=BUILD-DIR] [--owner=USER] DOOR-DIR [TV_SETUP.COM option...]" >&2
  exit 2
}
die() {
  echo "install.sh: $*" >&2
  exit 1
}
report() { printf '  %-17s %s\n' "$1" "$2"; }

from="" owner="" dir=""
setup_options=()
for arg in "$@"; do
  if [ -n "$dir" ]; then
    setup_options+=("$arg")
    continue
  fi
  case "$arg" in
    --from=?*) from="${arg#--from=}" ;;
    --owner=?*) owner="${arg#--owner=}" ;;
    -*) usage ;;
    *) dir="$arg" ;;
  esac
done
[ -n "$dir" ] || usage
if [ -n "$owner" ]; then
  id -u "$owner" >/dev/null 2>&1 || die "there is no user '$owner' (create it first, see README.md)"
  [ "$(id -u)" -eq 0 ] || [ "$(id -un)" = "$owner" ] || die "only root can give the door directory to $owner"
fi

"$top/scripts/install-deps.sh" runtime

if [ -z "$from" ]; then
  from="$top/build"
  "$top/scripts/install-deps.sh" build
  echo "Building the door in $from ..."
  log="$(mktemp)"
  if ! { cmake -S "$top" -B "$from" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
         cmake --build "$from" -j"$(nproc)" --target TARVOLIN TV_SETUP; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    die "the build failed"
  fi
  rm -f "$log"
fi
[ -d "$from" ] || die "there is no build directory $from"
from="$(cd "$from" && pwd)"
# Where a build directory holds PROGRAM: at its top or in a folder of it.
built() {
  local found="$from/$1"
  if [ ! -x "$found" ]; then
    found="$(find "$from" -name CMakeFiles -prune -o -type f -name "$1" -perm -u+x -print | head -n 1)"
  fi
  [ -n "$found" ] || die "$1 is not built in $from"
  echo "$found"
}
door="$(built TARVOLIN)"
setup="$(built TV_SETUP.COM)"

echo "Installing Tarvolin in $dir (programs from $from):"
if [ -d "$dir" ]; then
  existed=true
else
  mkdir -p "$dir"
  existed=false
fi
dir="$(cd "$dir" && pwd)"
$existed || report "$dir" "created"

# Who the new files belong to: the door's account, or as root the owner of
# the directory that was there already.
file_owner=""
if [ -n "$owner" ]; then
  file_owner="$owner:"
elif [ "$(id -u)" -eq 0 ] && $existed; then
  file_owner="$(stat -c %u:%g "$dir")"
fi
give() { if [ -n "$file_owner" ]; then chown "$file_owner" "$1"; fi; }

staged=""
trap '[ -z "$staged" ] || rm -f "$staged"' EXIT

# Puts SOURCE in place as NAME with MODE: copied under a temporary name in
# the door directory, then renamed over the old one in a single step.
place() {
  local source="$1" name="$2" mode="$3" target="$dir/$2" what="installed"
  if [ -f "$target" ] && cmp -s "$source" "$target"; then
    report "$name" "unchanged"
    return
  fi
  if [ -e "$target" ]; then what="replaced (a call in progress keeps the old one)"; fi
  staged="$(mktemp "$dir/.$name.XXXXXX")"
  cp "$source" "$staged"
  chmod "$mode" "$staged"
  give "$staged"
  mv -f "$staged" "$target"
  staged=""
  report "$name" "$what"
}

# Puts SOURCE in place as NAME only when the door directory has none.
place_if_missing() {
  if [ -e "$dir/$2" ]; then
    report "$2" "kept as it is"
  else
    place "$1" "$2" 644
  fi
}

place "$door" TARVOLIN 755
place "$setup" TV_SETUP.COM 755
place "$top/scripts/telnet-door.sh" telnet-door.sh 755
place_if_missing "$top/dist/telnet-door.conf" telnet-door.conf
place_if_missing "$top/demo/TARVOLIN.ANS" TARVOLIN.ANS
place_if_missing "$top/demo/TARVOLIN.HPS" TARVOLIN.HPS

if [ -e "$dir/TARVOLIN.CFG" ]; then
  report TARVOLIN.CFG "kept as it is"
  if ((${#setup_options[@]})); then
    echo "  (the setup options were not used: change TARVOLIN.CFG with ./TV_SETUP.COM in $dir)"
  fi
elif ((${#setup_options[@]})) || [ -t 0 ]; then
  quiet=/dev/stdout
  for option in "${setup_options[@]}"; do
    if [ "$option" = --write ]; then quiet=/dev/null; fi
  done
  (cd "$dir" && ./TV_SETUP.COM "${setup_options[@]}" >"$quiet") || die "TARVOLIN.CFG was not written"
  give "$dir/TARVOLIN.CFG"
  report TARVOLIN.CFG "written by TV_SETUP.COM"
else
  die "there is no TARVOLIN.CFG yet: give TV_SETUP.COM's options after the directory" \
      "(ending with --write), or run this on a terminal to be asked"
fi

data=()
for f in "$dir"/TARVOLIN.DAT "$dir"/TARVOLIN.CHP "$dir"/TARVOLIN.LOG "$dir"/TARVOLIN.ERR; do
  if [ -e "$f" ]; then data+=("$(basename "$f")"); fi
done
if ((${#data[@]})); then report "${data[*]}" "left as they are"; fi

if [ -n "$owner" ]; then
  chown -R "$owner:" "$dir"
  report "$dir" "belongs to $owner, with all in it"
fi
