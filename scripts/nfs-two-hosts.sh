#!/usr/bin/env bash
# Two machines sharing one door directory over NFS, tried on one computer.
# A QEMU guest (Debian's kernel, busybox as its init, this computer's files
# read-only over 9p for its programs) serves the door directory with the
# kernel NFS server and mounts it in two network namespaces: the two hosts.
# Each host runs several nodes of the door at once: new players, one jump
# each, two rounds, then calls that meet a player file held past the door's
# retries. The player file, the points, the log and the error file are
# checked; this is done for NFS 4.2 and NFS 3, and then a mount with nolock
# is shown to be refused. Not part of CI: it runs for many minutes.
#
#   scripts/nfs-two-hosts.sh [NODES_PER_HOST [CALLS_PER_NODE [VERSIONS]]]    (as root)
#
# NODES_PER_HOST 6, CALLS_PER_NODE 2 (players per node, each calls once a
# round) and VERSIONS "4.2,3" unless given. TARVOLIN_DOOR=/path/to/TARVOLIN
# tries another build of the door (say, an older one, for comparison).
#
# Prints one line per check and a last line with the verdict; exit code 0
# when everything held. Work files go to build/nfs-two-hosts/.
set -euo pipefail

cd "$(dirname "$0")/.."
repo=$(pwd)
nodes=${1:-6}
calls=${2:-2}
versions=${3:-4.2,3}
door=${TARVOLIN_DOOR:-$repo/build/TARVOLIN}
work=$repo/build/nfs-two-hosts
[ "$(id -u)" -eq 0 ] || { echo "run as root (apt-get, qemu, network namespaces in the guest)" >&2; exit 2; }
# The guest sees this computer's files, but for the folders it mounts anew.
for covered in /tmp /run /srv /mnt /var/lib/nfs; do
  case "$repo/ $door" in
    "$covered"/*|*" $covered"/*) echo "the repository and the door must not lie under $covered" >&2; exit 2 ;;
  esac
done

# Packages: the door's own, QEMU, busybox for the guest's init and the NFS
# server's programs (the guest runs them from this computer's files).
scripts/install-deps.sh
missing=()
for p in qemu-system-x86 busybox-static nfs-kernel-server; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -z "${TARVOLIN_DOOR:-}" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target TARVOLIN >/dev/null
fi

# Debian's kernel for the guest, unpacked here (not installed).
mkdir -p "$work"
kernel_package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
if [ ! -d "$work/kernel/boot" ]; then
  rm -rf "$work/kernel" && mkdir -p "$work/kernel"
  (cd "$work" && apt-get download -q "$kernel_package" >/dev/null 2>&1)
  dpkg -x "$work/$kernel_package"_*.deb "$work/kernel"
fi
version=$(ls "$work/kernel/lib/modules")
modules=$work/kernel/lib/modules/$version
[ -f "$modules/modules.dep" ] || busybox depmod -b "$work/kernel" "$version"

# The guest's first file system: busybox, the init script below and the
# modules it loads before it can reach this computer's files.
initrd_dir=$work/initrd
rm -rf "$initrd_dir" && mkdir -p "$initrd_dir"/{bin,proc,sys,dev,host,lib/modules/"$version"}
cp /bin/busybox "$initrd_dir/bin/"
cp "$modules"/modules.dep "$modules"/modules.order "$modules"/modules.builtin "$initrd_dir/lib/modules/$version/" 2>/dev/null || true
wanted="virtio_pci 9pnet_virtio 9p nfsd nfsv3 nfsv4 veth"
for m in $wanted; do
  awk -v m="$m" -F':' '{n=$1; sub(/.*\//, "", n)} n == m ".ko" {print $1; print $2}' "$modules/modules.dep"
done | tr ' ' '\n' | sort -u | while read -r ko; do
  [ -n "$ko" ] && install -D -m 644 "$modules/$ko" "$initrd_dir/lib/modules/$version/$ko"
done
cat > "$initrd_dir/init" <<EOF
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $wanted; do modprobe \$m || echo "guest: no module \$m"; done
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=262144 hostroot /host
for d in tmp run var/lib/nfs srv mnt; do mount -t tmpfs tmpfs /host/\$d; done
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
mkdir -p /host/dev/pts /host/tmp/out
mount -t devpts -o ptmxmode=666 devpts /host/dev/pts
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 out /host/tmp/out
chroot /host /bin/bash $repo/scripts/nfs-two-hosts-guest.sh $repo $nodes $calls $versions $door
sync
poweroff -f
EOF
chmod +x "$initrd_dir/init"
(cd "$initrd_dir" && find . | busybox cpio -o -H newc 2>/dev/null) > "$work/initrd.img"

# Software emulation: KVM, where a computer has it, is not relied on (in
# the sandbox this was written in, the guest's kernel hung at once under it).
accel=tcg
rm -rf "$work/out" && mkdir -p "$work/out"
echo "nfs-two-hosts: guest with Linux $version under $accel, $nodes nodes per host, $calls calls per node and round"
start=$(date +%s)
timeout 3600 qemu-system-x86_64 -accel "$accel" -m 2048 -smp 2 -nographic -no-reboot -nic none \
  -kernel "$work/kernel/boot/vmlinuz-$version" -initrd "$work/initrd.img" \
  -append "console=ttyS0 loglevel=4 panic=-1" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs local,path="$work/out",mount_tag=out,security_model=none \
  > "$work/console.log" 2>&1 || true
seconds=$(( $(date +%s) - start ))
if [ ! -s "$work/out/verdict" ]; then
  echo "nfs-two-hosts: FAIL: the guest gave no verdict after ${seconds}s (see $work/console.log)"
  exit 1
fi
cat "$work/out/lines"
verdict=$(cat "$work/out/verdict")
echo "nfs-two-hosts: $verdict (${seconds}s under $accel)"
[ "${verdict%%:*}" = PASS ]
