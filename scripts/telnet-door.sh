#!/usr/bin/env bash
# A plain telnet front end for the door, one run per caller. Started on the
# caller's connection (by a systemd socket, inetd or socat):
#
#   telnet-door.sh [--minutes=N] [--name-timeout=S] [--charset=auto|CP437|UTF8]
#
# it runs inetutils-telnetd there, which speaks telnet and runs this script
# again on the caller's pty (telnetd passes it the options, and the caller's
# terminal type as TERM but no other variable). A connection that has not
# reached the name prompt within the name time-out, such as one that never
# answers telnet's option negotiation, is cut then.
#
# On the pty it asks the caller's name (the same time-out) and starts the
# door with the caller on standard input and output, in multi-node
# operation, so several callers may be in at once. It lives in the door
# directory beside TARVOLIN and TARVOLIN.CFG; its settings come from
# telnet-door.conf there, then from the options.
#
# Each call gets a private directory CALL.<random> in the door directory for
# its configuration copy and DOOR.SYS. The door reads the configuration's
# name from its command line in capitals, so the copy's path is relative and
# all capitals. The directory goes at the end of the call; one left by a call
# that was killed outright is removed by a later call. What the sysop should
# know goes to syslog (the journal under systemd), tagged tarvolin-telnet;
# the caller gets one polite line.
set -u
PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin
dir="$(cd "$(dirname "$0")" && pwd)"
self="$dir/$(basename "$0")"
options=("$@")
# On the caller's pty (run by telnetd), or else on the caller's connection.
on_pty=false
if [ -t 0 ]; then on_pty=true; fi

minutes=60
name_timeout=60
charset=AUTO

# A line for the sysop. Standard error is the caller's pty or connection.
trace() { logger -t tarvolin-telnet -p daemon.err -- "$*" 2>/dev/null || true; }

# The caller's one line when the door cannot be played; ends the call.
sorry() {
  printf '\r\nSorry, Tarvolin cannot be played right now. Please call again later.\r\n'
  sleep 1
  exit 1
}

# Takes one setting; a wrong one is reported and keeps its default.
set_setting() {
  local key="$1" value="$2" where="$3"
  case "$key:${value,,}" in
    minutes:*)
      if [[ $value =~ ^[0-9]{1,2}$ ]] && ((10#$value >= 1)); then minutes=$((10#$value)); return; fi ;;
    name-timeout:*)
      if [[ $value =~ ^[0-9]{1,4}$ ]] && ((10#$value >= 1 && 10#$value <= 3600)); then
        name_timeout=$((10#$value))
        return
      fi ;;
    charset:auto | charset:cp437 | charset:utf8)
      charset="${value^^}"
      return ;;
  esac
  # Said once per call: on the pty, not on the connection as well.
  if $on_pty; then
    trace "$where: '$key = $value' is not taken (minutes 1-99, name-timeout 1-3600, charset auto, CP437 or UTF8)"
  fi
}

read_settings() {
  local file="$dir/telnet-door.conf" line
  [ -r "$file" ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do
    line="${line%%#*}"
    line="${line//$'\r'/}"
    [[ $line =~ ^[[:space:]]*$ ]] && continue
    if [[ $line =~ ^[[:space:]]*([A-Za-z-]+)[[:space:]]*=[[:space:]]*([^[:space:]]*)[[:space:]]*$ ]]; then
      set_setting "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "$file"
    else
      if $on_pty; then trace "$file: cannot read the line '$line'"; fi
    fi
  done <"$file"
}

# Code page 437 for BBS terminals, which cannot show UTF-8; UTF-8 for the rest.
caller_charset() {
  if [ "$charset" != AUTO ]; then
    echo "$charset"
    return
  fi
  local term="${TERM:-}"
  case "${term,,}" in
    ansi | ansi-* | ansi.sys* | pcansi* | syncterm* | netrunner*) echo CP437 ;;
    *) echo UTF8 ;;
  esac
}

# Removes the directories of calls that were killed outright: their lock is
# free. One younger than a minute may belong to a call that is just starting.
sweep_stale_calls() {
  local stale
  while IFS= read -r stale; do
    if flock -n "$stale" true 2>/dev/null; then rm -rf -- "$stale"; fi
  done < <(find . -maxdepth 1 -name 'CALL.*' -type d -mmin +1 2>/dev/null)
}

# On the caller's connection: telnetd runs this script on the caller's pty;
# until it has, the connection is given the name time-out, no more.
serve_connection() {
  if [[ $self =~ [[:space:]%] ]]; then
    trace "$self: telnetd cannot start a path with blanks or % in it"
    exit 1
  fi
  telnetd -h -E "$self ${options[*]}" <&0 &
  local telnetd=$! waited=0
  until pgrep -P "$telnetd" >/dev/null; do
    if ((waited >= name_timeout)); then
      kill "$telnetd" 2>/dev/null
      break
    fi
    kill -0 "$telnetd" 2>/dev/null || break
    sleep 1
    waited=$((waited + 1))
  done
  wait "$telnetd"
}

read_settings
for arg in "${options[@]}"; do
  if [[ $arg =~ ^--([a-z-]+)=(.*)$ ]]; then
    set_setting "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "command line"
  else
    if $on_pty; then trace "command line: '$arg' is not an option of the front end"; fi
  fi
done
if ! $on_pty; then
  serve_connection
  exit
fi

cd "$dir" || sorry
if [ ! -x TARVOLIN ] || [ ! -r TARVOLIN.CFG ]; then
  trace "$dir has no door TARVOLIN or no readable TARVOLIN.CFG (scripts/install.sh puts them there)"
  sorry
fi
sweep_stale_calls
call="CALL.$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F)"
if ! error="$(mkdir -m 700 -- "$call" 2>&1)"; then
  trace "cannot start a call in $dir: ${error#mkdir: }; the door directory must be writable by user $(id -un)"
  sorry
fi
trap 'rm -rf -- "$dir/$call"' EXIT
trap 'exit 1' HUP TERM INT
# Held by this script and the door for the whole call.
exec {lock}<"$call"
flock -n "$lock"
set -o noclobber

# The sysop's configuration, with the caller on stdio ("0"), multi-node
# operation, this call's DOOR.SYS and the caller's character set.
if ! error="$(awk -v drop="$call/" -v charset="$(caller_charset)" '{ sub(/\r$/, "") }
  NR == 1 { $0 = "0" } NR == 2 { $0 = "Y" } NR == 5 { $0 = "DOOR.SYS" } NR == 6 { $0 = drop }
  NR == 12 { $0 = charset }
  { printf "%s\r\n", $0 }' TARVOLIN.CFG 2>&1 >"$call/NODE.CFG")"; then
  trace "cannot copy $dir/TARVOLIN.CFG for a call: $error"
  sorry
fi

printf '\r\nTarvolin by telnet\r\n\r\nYour name: '
if ! IFS= read -r -t "$name_timeout" name; then
  printf '\r\n\r\nNo name was typed. Goodbye!\r\n'
  sleep 1
  exit 0
fi
# Letters, digits and a few marks only; at most 30 characters.
name="$(printf '%s' "$name" | tr -cd 'A-Za-z0-9 ._-' | cut -c1-30)"
name="$(printf '%s' "$name" | sed 's/^ *//; s/ *$//')"
[ -n "$name" ] || name="Guest"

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
done >"$call/DOOR.SYS"

./TARVOLIN "$call/NODE.CFG"
# Give the front end a moment to pass the closing notice on: it may drop
# what is still on its way once this script ends.
sleep 1
