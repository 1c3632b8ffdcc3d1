#!/usr/bin/env bash
# A plain telnet front end for the door. inetutils-telnetd runs this script
# for every caller, on the caller's pty, in place of the login program:
#
#   telnetd -h -E /path/to/door/telnet-door.sh
#
# It lives in the door directory (beside TARVOLIN and TARVOLIN.CFG), asks the
# caller's name, writes a DOOR.SYS for this call only and starts the door on
# the pty (the caller on standard input and output). Several callers may be
# in at once: each call gets its own drop file and configuration copy, and
# the door runs in multi-node operation over the shared data files.
set -u
dir="$(cd "$(dirname "$0")" && pwd)"
cd "$dir" || exit 1
minutes="${TARVOLIN_MINUTES:-60}"

printf '\r\nTarvolin by telnet\r\n\r\nYour name: '
IFS= read -r name || exit 0
# Letters, digits and a few marks only; at most 30 characters.
name="$(printf '%s' "$name" | tr -cd 'A-Za-z0-9 ._-' | cut -c1-30)"
name="$(printf '%s' "$name" | sed 's/^ *//; s/ *$//')"
[ -n "$name" ] || name="Guest"

call_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-call.XXXXXX")"
config="NODE$$.CFG"
trap 'rm -rf "$call_dir" "$dir/$config"' EXIT

# The sysop's configuration, with the caller on stdio ("0"), multi-node
# operation, and this call's DOOR.SYS.
awk -v drop="$call_dir/" '{ sub(/\r$/, "") }
  NR == 1 { $0 = "0" } NR == 2 { $0 = "Y" } NR == 5 { $0 = "DOOR.SYS" } NR == 6 { $0 = drop }
  { printf "%s\r\n", $0 }' TARVOLIN.CFG > "$config"

# DOOR.SYS: line 1 a remote port, 2 the speed, 10 the name, 19 the minutes
# left, 20 "GR" for ANSI colour; the other lines are not read by the door.
for n in $(seq 1 52); do
  case $n in
    1) line="COM1:" ;;
    2) line="38400" ;;
    10) line="$name" ;;
    19) line="$minutes" ;;
    20) line="GR" ;;
    *) line="" ;;
  esac
  printf '%s\r\n' "$line"
done > "$call_dir/DOOR.SYS"

./TARVOLIN "$config"
# Give the front end a moment to pass the closing notice on: it may drop
# what is still on its way once this script ends.
sleep 1
