#!/usr/bin/env bash
# Runs a command beside a share that does not answer: a FUSE mount (bindfs) in a private mount
# namespace whose daemon is stopped. Only the command and its children see the mount; nothing
# else on the machine can trip over it.
#
#   HungMount.sh [--answering] COMMAND [ARGUMENT...]
#
# The command finds in its environment:
#   NETCARRY_HUNG_MOUNT   the mount (its folder name holds a space), mirroring NETCARRY_HUNG_SOURCE
#   NETCARRY_HUNG_SOURCE  the folder behind the mount, which answers; it holds file.bin (4096
#                         bytes) and the folder "sub"
#   NETCARRY_HUNG_DAEMON  the pid of the mount's daemon
# With --answering the daemon runs at first, and the command stops it itself (kill -STOP) when
# it wants the share to hang, for instance in the middle of a copy. The kernel still answers for
# a while from what the daemon told it before (names looked up, data already read), so only what
# was not asked before then hangs. A request the daemon took before it was stopped holds its
# caller even against SIGKILL until the daemon goes on: the cleanup continues it first.
#
# Exit status: the command's; 77 (skipped) with the reason on stderr when this machine cannot
# make the mount. Whatever happens, the daemon is continued and ended, the mount removed and the
# command's process group ended, each by the id this script has of it.
set -u

. "${BASH_SOURCE[0]%/*}/FixtureCommon.sh"

if [ "${1:-}" != --inside ]; then
  [ $# -gt 0 ] || { echo "usage: $0 [--answering] COMMAND [ARGUMENT...]" >&2; exit 2; }
  [ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
  [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
  command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"
  command -v bindfs >/dev/null || skip "bindfs is not installed"
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
  "${namespace[@]}" true 2>/dev/null || skip "no private mount namespace for $(id -un) here"
  # The same process goes on inside the namespace, so a signal to this pid reaches the fixture.
  exec "${namespace[@]}" -- "$BASH" "$0" --inside "$@"
fi
shift

answering=false
if [ "${1:-}" = --answering ]; then
  answering=true
  shift
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-hung-XXXXXX") || exit 1
source_dir="$root/source"
mount_dir="$root/hung share"
mkdir -p "$source_dir/sub" "$mount_dir"
head -c 4096 /dev/urandom >"$source_dir/file.bin"

daemon=""
command_pid=""
mounted=false

cleanup() {
  trap '' TERM INT HUP
  [ -n "$daemon" ] && kill -CONT "$daemon" 2>/dev/null
  end_command
  if $mounted; then
    umount "$mount_dir" 2>/dev/null || umount -l "$mount_dir" 2>/dev/null
  fi
  if [ -n "$daemon" ]; then
    kill -TERM "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
  fi
  # Only once the mount is gone: rm would otherwise walk into it.
  if ! grep -qF " ${mount_dir// /\\040} " /proc/self/mountinfo; then
    rm -rf "$root"
  fi
}
trap cleanup EXIT
end_on_signals

bindfs -f "$source_dir" "$mount_dir" 2>"$root/bindfs.log" &
daemon=$!
# The kernel's table writes the space of the folder's name as \040.
escaped=" ${mount_dir// /\\040} "
for _ in $(seq 500); do
  grep -qF "$escaped" /proc/self/mountinfo && { mounted=true; break; }
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.02
done
if ! $mounted; then
  cat "$root/bindfs.log" >&2
  skip "bindfs could not mount in the private namespace"
fi
$answering || kill -STOP "$daemon"

export NETCARRY_HUNG_MOUNT="$mount_dir" NETCARRY_HUNG_SOURCE="$source_dir" NETCARRY_HUNG_DAEMON="$daemon"
run_command "$@"
