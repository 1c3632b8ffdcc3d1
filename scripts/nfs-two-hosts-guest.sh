#!/bin/bash
# The guest's part of nfs-two-hosts.sh, run by the guest's init in a chroot
# of the computer's files: the kernel NFS server exports /srv/door, two
# network namespaces (host1, host2) mount it at /mnt and run the callers.
# Writes one line per check to /tmp/out/lines and the verdict to
# /tmp/out/verdict (a folder of the computer's, shared with the guest).
#   nfs-two-hosts-guest.sh REPO NODES CALLS VERSIONS DOOR
#   nfs-two-hosts-guest.sh --host N MOUNT_OPTIONS NODES CALLS REPO DOOR   (inside a host's namespace)
set -uo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin PYTHONDONTWRITEBYTECODE=1 HOME=/tmp
out=/tmp/out
sync_dir=/tmp/sync
export_dir=/srv/door

# One host: its own rpcbind and statd (NFS 3 locking needs them on every
# client), its mount, then the commands the test gives until "end".
host_session() {
  local h=$1 options=$2 nodes=$3 calls=$4 repo=$5 door=$6
  hostname "host$h"
  local callers=(/usr/bin/python3 "$repo/scripts/nfs_callers.py" --door "$door" --dir /mnt
                 --host "$h" --nodes "$nodes" --calls "$calls" --door-errors "$out/doors-host$h.log")
  mount -t tmpfs tmpfs /run && mount -t tmpfs tmpfs /var/lib/nfs && mkdir -p /var/lib/nfs/sm /var/lib/nfs/sm.bak
  rpcbind -f & local rpcbind_pid=$!
  sleep 0.5
  rpc.statd --no-notify
  local path=$export_dir
  [[ $options == vers=4* ]] && path=/
  if mount -t nfs -o "$options" "10.77.$h.1:$path" /mnt; then
    awk '$5 == "/mnt"' /proc/self/mountinfo | tail -n 1 > "$sync_dir/$h.mount"
    echo ok > "$sync_dir/$h.ready"
  else
    echo "mount -o $options failed" > "$sync_dir/$h.ready"
  fi
  local n=0 command
  while :; do
    n=$((n + 1))
    until [ -f "$sync_dir/command.$n" ]; do sleep 0.2; done
    command=$(cat "$sync_dir/command.$n")
    [ "$command" = end ] && break
    # shellcheck disable=SC2086 # a command is a word and its options
    "${callers[@]}" $command > "$sync_dir/$h.result.$n.part" 2>> "$out/guest.log"
    echo "exit $?" >> "$sync_dir/$h.result.$n.part"
    mv "$sync_dir/$h.result.$n.part" "$sync_dir/$h.result.$n"
  done
  umount /mnt
  kill "$(cat /run/rpc.statd.pid 2>/dev/null)" "$rpcbind_pid" 2>/dev/null
}

if [ "${1:-}" = "--host" ]; then
  host_session "$2" "$3" "$4" "$5" "$6" "$7"
  exit 0
fi

repo=$1 nodes=$2 calls=$3 versions=$4 door=$5
callers=(/usr/bin/python3 "$repo/scripts/nfs_callers.py")
: > "$out/lines"
say() { echo "$*" | tee -a "$out/lines"; }
failed=0

start_server() {
  ip link set lo up
  mount -t nfsd nfsd /proc/fs/nfsd
  # The lease a sysop is told to set, so that a crashed host's locks come
  # free within the door's retries; the grace period after start as short.
  echo 15 > /proc/fs/nfsd/nfsv4leasetime
  echo 15 > /proc/fs/nfsd/nfsv4gracetime
  echo 15 > /proc/sys/fs/nfs/nlm_grace_period
  mkdir -p /var/lib/nfs/sm /var/lib/nfs/sm.bak /var/lib/nfs/v4recovery "$export_dir"
  touch /var/lib/nfs/etab /var/lib/nfs/rmtab
  rpcbind -f &
  sleep 0.5
  rpc.statd --no-notify
  # The door directory is the root of the server's NFS 4 name space.
  exportfs -o rw,sync,no_subtree_check,no_root_squash,insecure,fsid=0 "*:$export_dir"
  rpc.mountd
  rpc.nfsd 8
  for h in 1 2; do
    ip netns add "host$h"
    ip link add "server$h" type veth peer name eth0 netns "host$h"
    ip addr add "10.77.$h.1/24" dev "server$h"
    ip link set "server$h" up
    ip netns exec "host$h" sh -c "ip link set lo up; ip addr add 10.77.$h.2/24 dev eth0; ip link set eth0 up"
  done
}

# Gives both hosts the next command and waits for their results.
step=0
command_hosts() {
  local command=$1 hosts=$2 h
  step=$((step + 1))
  echo "$command" > "$sync_dir/command.$step"
  [ "$command" = end ] && return 0
  for h in $hosts; do
    until [ -f "$sync_dir/$h.result.$step" ]; do sleep 0.5; done
  done
}

result_of() { head -n 1 "$sync_dir/$1.result.$step"; }

# An empty door directory; the hosts start and mount it with `options`.
start_hosts() {
  local options=$1 hosts=$2 h
  rm -rf "$sync_dir" && mkdir -p "$sync_dir"
  step=0
  host_pids=()
  "${callers[@]}" --dir "$export_dir" prepare
  for h in $hosts; do
    # A host name of its own (its own UTS name space), as a real machine
    # has: an NFS 4 server tells its clients apart by the name they give.
    ip netns exec "host$h" unshare --uts /bin/bash "$0" --host "$h" "$options" "$nodes" "$calls" "$repo" "$door" &
    host_pids+=($!)
  done
  for h in $hosts; do
    until [ -f "$sync_dir/$h.ready" ]; do sleep 0.2; done
    if [ "$(cat "$sync_dir/$h.ready")" != ok ]; then
      say "FAIL $options: host $h: $(cat "$sync_dir/$h.ready")"
      return 1
    fi
  done
  say "  host1 mounts: $(cut -d' ' -f5,9- "$sync_dir/1.mount")"
}

# Two rounds of calls, then calls that meet a player file held on the
# server past the door's retries; then the check of the files.
run_version() {
  local version=$1 label="NFS $1" round started
  if ! start_hosts "vers=$version" "1 2"; then
    command_hosts end "1 2"; wait "${host_pids[@]}"; failed=$((failed + 1)); return
  fi
  for round in 1 2; do
    started=$(date +%s)
    command_hosts play "1 2"
    say "  $label round $round: $((2 * nodes * calls)) calls on 2 hosts in $(($(date +%s) - started)) s;" \
        "host1 $(result_of 1), host2 $(result_of 2)"
  done
  /usr/bin/python3 - "$export_dir/TARVOLIN.DAT" <<'EOF' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.fcntl(fd, 37, struct.pack("=hh4xqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))  # F_OFD_SETLK
time.sleep(600)
EOF
  local holder=$!
  sleep 1
  started=$(date +%s)
  command_hosts fail "1 2"
  kill "$holder"
  say "  $label held player file: $((2 * nodes * calls)) calls ended in error 70 in $(($(date +%s) - started)) s;" \
      "host1 $(result_of 1), host2 $(result_of 2)"
  command_hosts end "1 2"
  wait "${host_pids[@]}"
  cp -r "$export_dir" "$out/door-nfs$version"
  say "$("${callers[@]}" --dir "$export_dir" --hosts 2 --nodes "$nodes" --calls "$calls" --label "$label" check)"
  grep -q "^PASS $label" "$out/lines" || failed=$((failed + 1))
}

# Host 1 mounts NFS 3 with nolock: a multi-node call must be refused.
run_nolock() {
  if ! start_hosts "vers=3,nolock" "1"; then
    command_hosts end "1"; wait "${host_pids[@]}"; failed=$((failed + 1)); return
  fi
  command_hosts "refused --label nolock" "1"
  if grep -q "^PASS nolock" "$sync_dir/1.result.$step"; then
    say "$(result_of 1)"
  else
    say "FAIL nolock: the multi-node call was not refused as expected ($(tr '\n' ' ' < "$sync_dir/1.result.$step"))"
    failed=$((failed + 1))
  fi
  command_hosts end "1"
  wait "${host_pids[@]}"
}

echo "guest: $(uname -r), $(nproc) processors"
start_server
for version in ${versions//,/ }; do run_version "$version"; done
run_nolock
if [ "$failed" -eq 0 ]; then
  echo "PASS: NFS ${versions//,/ and NFS } kept every player, point, log entry and error line; nolock was refused" > "$out/verdict"
else
  echo "FAIL: $failed of the checks failed" > "$out/verdict"
fi
cat "$out/verdict"
