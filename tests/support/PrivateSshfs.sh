#!/usr/bin/env bash
# Runs a command beside a real network share: a folder served by an sshd of its own and mounted
# with sshfs, in private mount and network namespaces that only the command sees.
#
#   PrivateSshfs.sh [--delay MS] COMMAND [ARGUMENT...]
#
# sshd listens on 127.0.0.1:22 of the private network and lets in only the user this runs as,
# with a key made for the run (its host key too, which the client alone trusts). With --delay MS
# sshfs reaches it through DelayRelay.py, which holds every chunk MS milliseconds each way.
#
# The command finds in its environment:
#   NETCARRY_SSHFS_MOUNT   the mount
#   NETCARRY_SSHFS_SOURCE  the folder behind it (the command may put files there)
#   NETCARRY_SSHFS_DAEMON  the pid of sshfs, the mount's daemon
#   NETCARRY_SSHD_PID      the pid of sshd
#   NETCARRY_RELAY_PID     with --delay: the relay's pid (kill -USR1 stalls it, -USR2 lets it go on)
#
# Exit status: the command's; 77 (skipped) with the reason on stderr where this machine cannot
# make the mount. Whatever happens, the mount is removed and sshfs, the relay and sshd are ended,
# each by the id this script has of it.
set -u
here=$(cd "${0%/*}" && pwd)
. "$here/FixtureCommon.sh"

if [ "${1:-}" != --inside ]; then
  args=("$@")
  [ "${1:-}" = --delay ] && args=("${@:3}")
  [ ${#args[@]} -gt 0 ] || { echo "usage: $0 [--delay MS] COMMAND [ARGUMENT...]" >&2; exit 2; }
  [ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
  [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
  [ -x /usr/sbin/sshd ] || skip "sshd (openssh-server) is not installed"
  for tool in ssh ssh-keygen sshfs unshare ip python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  # sshd runs as root only with its privilege separation; a user namespace's root is not enough.
  [ "$(id -u)" -eq 0 ] || skip "sshd needs root here (running as $(id -un))"
  namespace=(unshare --mount --propagation private --net)
  "${namespace[@]}" true 2>/dev/null || skip "no private mount and network namespace here"
  exec "${namespace[@]}" -- "$BASH" "$0" --inside "$@"
fi
shift

delay=""
if [ "${1:-}" = --delay ]; then
  delay="$2"
  shift 2
fi
ip link set lo up || skip "the private network namespace has no loopback"
# sshd's privilege separation needs its empty folder, which the system's service makes at boot.
[ -d /run/sshd ] || mkdir -m 755 /run/sshd || skip "/run/sshd cannot be made"

root=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-sshfs-XXXXXX") || exit 1
ssh_dir="$root/ssh"
source_dir="$root/source"
mount_dir="$root/share"
mkdir -p "$ssh_dir" "$source_dir" "$mount_dir"
chmod 700 "$ssh_dir"

sshd_pid=""
relay=""
daemon=""
command_pid=""
mounted=false

cleanup() {
  trap '' TERM INT HUP
  # A stalled relay would hold the unmount's last requests: let it go on first.
  [ -n "$relay" ] && kill -USR2 "$relay" 2>/dev/null
  [ -n "$daemon" ] && kill -CONT "$daemon" 2>/dev/null
  end_command
  if $mounted; then
    umount "$mount_dir" 2>/dev/null || umount -l "$mount_dir" 2>/dev/null
  fi
  end_processes "$daemon" "$relay" "$sshd_pid"
  # Only once the mount is gone: rm would otherwise walk into it.
  mounted_at "$mount_dir" || rm -rf "$root"
}
trap cleanup EXIT
end_on_signals

ssh-keygen -q -t ed25519 -N '' -C netcarry-test-host -f "$ssh_dir/host_key" || exit 1
ssh-keygen -q -t ed25519 -N '' -C netcarry-test-user -f "$ssh_dir/user_key" || exit 1
cp "$ssh_dir/user_key.pub" "$ssh_dir/authorized_keys"
echo "netcarry-test $(cat "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"
user=$(id -un)

cat >"$ssh_dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:22
HostKey $ssh_dir/host_key
PidFile none
AuthorizedKeysFile $ssh_dir/authorized_keys
StrictModes no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
AllowUsers $user
Subsystem sftp internal-sftp
LogLevel ERROR
EOF

/usr/sbin/sshd -D -e -f "$ssh_dir/sshd_config" 2>"$root/sshd.log" </dev/null &
sshd_pid=$!
poll_until "$sshd_pid" listens 127.0.0.1 22 || { cat "$root/sshd.log" >&2; skip "sshd could not start"; }

port=22
if [ -n "$delay" ]; then
  start_relay 127.0.0.1:22 "$delay"
  port="$relay_port"
fi

cat >"$ssh_dir/config" <<EOF
Host *
  HostName 127.0.0.1
  Port $port
  User $user
  IdentityFile $ssh_dir/user_key
  IdentitiesOnly yes
  HostKeyAlias netcarry-test
  UserKnownHostsFile $ssh_dir/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
EOF

sshfs -f -F "$ssh_dir/config" "share:$source_dir" "$mount_dir" 2>"$root/sshfs.log" </dev/null &
daemon=$!
poll_until "$daemon" mounted_at "$mount_dir" && mounted=true
if ! $mounted; then
  cat "$root/sshfs.log" "$root/sshd.log" >&2
  skip "sshfs could not mount through the private sshd"
fi

export NETCARRY_SSHFS_MOUNT="$mount_dir" NETCARRY_SSHFS_SOURCE="$source_dir"
export NETCARRY_SSHFS_DAEMON="$daemon" NETCARRY_SSHD_PID="$sshd_pid"
[ -n "$relay" ] && export NETCARRY_RELAY_PID="$relay"
run_command "$@"
