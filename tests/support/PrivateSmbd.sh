#!/usr/bin/env bash
# Runs a command beside a Samba server of its own: smbd with a configuration, a user database and
# every state folder inside a fresh folder, in a private network namespace that only the command
# sees, so that it listens on port 445 (an address needs no port: smb://127.0.0.77/public/file)
# and any number of runs may go on at once.
#
#   PrivateSmbd.sh [--delay MS] COMMAND [ARGUMENT...]
#
# Two shares:
#   public   guests may read it (map to guest = Bad User, guest account = nobody)
#   private  only the user NETCARRY_SMB_USER with the password in NETCARRY_SMB_PASSWORD_FILE
# The user exists only for this smbd (nss_wrapper gives it a passwd file of the run's own); its
# password is made per run and only ever stands in that file (mode 0600).
#
# The command finds in its environment:
#   NETCARRY_SMB_HOST                     where smbd listens, port 445 (127.0.0.77)
#   NETCARRY_SMB_PUBLIC_DIR               the folder behind "public" (the command may add files)
#   NETCARRY_SMB_PRIVATE_DIR              the folder behind "private"
#   NETCARRY_SMB_USER, NETCARRY_SMB_PASSWORD_FILE
#   NETCARRY_SMBD_CONTROL                 "$NETCARRY_SMBD_CONTROL stop [SIGNAL]" ends the server
#                                         (its whole process group, by default with SIGKILL, as a
#                                         server that died), "... start" starts it again, "... pid"
#                                         prints its process group
#   HOME                                  a home of the run's own with .smb/smb.conf, which
#                                         libsmbclient and smbclient read
# With --delay MS, a DelayRelay.py between the command and smbd as well, also on port 445:
#   NETCARRY_RELAY_HOST                   where it listens (127.0.0.78)
#   NETCARRY_RELAY_PID                    kill -USR1 stalls it, kill -USR2 lets it go on
#
# Exit status: the command's; 77 (skipped) with the reason on stderr where smbd cannot run here.
# Whatever happens, the relay and smbd are ended by their ids and the folder is removed.
set -u
here=$(cd "${0%/*}" && pwd)
. "$here/FixtureCommon.sh"

# The control of a running fixture: start, stop and pid of its smbd, called with the fixture's folder.
if [ "${1:-}" = --control ]; then
  root="$2"
  case "$3" in
    start)
      [ -s "$root/smbd.pid" ] && group_runs "$(cat "$root/smbd.pid")" && exit 0
      # A process group of its own: smbd forks a process per connection, and ending the group
      # ends them all.
      setsid env LD_PRELOAD="$(cat "$root/nss_wrapper")" NSS_WRAPPER_PASSWD="$root/passwd" \
        NSS_WRAPPER_GROUP="$root/group" \
        smbd --foreground --no-process-group --debug-stdout -d 1 -s "$root/smb.conf" \
        >>"$root/state/smbd.log" 2>&1 </dev/null &
      echo $! >"$root/smbd.pid"
      poll_until $! listens 127.0.0.77 445 ;;
    stop)
      [ -s "$root/smbd.pid" ] || exit 0
      pid=$(cat "$root/smbd.pid")
      kill "-${4:-KILL}" -- "-$pid" 2>/dev/null
      poll_until "" group_ended "$pid"
      : >"$root/smbd.pid" ;;
    pid) cat "$root/smbd.pid" ;;
    *) echo "usage: control start|stop [SIGNAL]|pid" >&2; exit 2 ;;
  esac
  exit
fi

if [ "${1:-}" != --inside ]; then
  args=("$@")
  [ "${1:-}" = --delay ] && args=("${@:3}")
  [ ${#args[@]} -gt 0 ] || { echo "usage: $0 [--delay MS] COMMAND [ARGUMENT...]" >&2; exit 2; }
  command -v smbd >/dev/null || skip "smbd (samba) is not installed"
  command -v smbpasswd >/dev/null || skip "smbpasswd (samba) is not installed"
  # smbd serves each user as that user's uid; that needs real root, not a user namespace's.
  [ "$(id -u)" -eq 0 ] || skip "smbd needs root to serve a guest and a user (running as $(id -un))"
  command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"
  command -v ip >/dev/null || skip "ip (iproute2) is not installed"
  unshare --net true 2>/dev/null || skip "no private network namespace here"
  exec unshare --net -- "$BASH" "$0" --inside "$@"
fi
shift

delay=""
if [ "${1:-}" = --delay ]; then
  delay="$2"
  shift 2
fi
nss_wrapper=""
for folder in /usr/lib/*-linux-gnu /usr/lib64 /usr/lib; do
  [ -e "$folder/libnss_wrapper.so" ] && nss_wrapper="$folder/libnss_wrapper.so" && break
done
[ -n "$nss_wrapper" ] || skip "libnss_wrapper.so (libnss-wrapper) is not installed"
[ -z "$delay" ] || command -v python3 >/dev/null || skip "python3 is not installed (the relay)"
nobody=$(getent passwd nobody) || skip "there is no user nobody for the guests"
host=127.0.0.77
relay_host=127.0.0.78
ip link set lo up && ip addr add "$host/32" dev lo && ip addr add "$relay_host/32" dev lo ||
  skip "the private network namespace has no loopback to listen on"

root=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-smbd-XXXXXX") || exit 1
relay=""
command_pid=""

cleanup() {
  trap '' TERM INT HUP
  end_command
  end_processes "$relay"
  "$here/PrivateSmbd.sh" --control "$root" stop KILL
  wait 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
end_on_signals

# Guests read as nobody: every folder from / down to the shares must let nobody in.
chmod 755 "$root"
folder="$root"
while [ "$folder" != / ]; do
  folder=$(dirname "$folder")
  [ "$(( $(stat -c '0%a' "$folder") & 1 ))" -eq 1 ] ||
    skip "$folder cannot be entered by nobody, the guests' user (set TMPDIR elsewhere)"
done
mkdir -p "$root/public" "$root/private" "$root/state" "$root/home/.smb"
chmod 700 "$root/state" "$root/home"

echo "$nss_wrapper" >"$root/nss_wrapper"
user=carrier
uid=$((60000 + RANDOM % 5000))
{
  getent passwd root
  echo "$nobody"
  echo "$user:x:$uid:$uid:Netcarry test user:$root/home:/bin/false"
} >"$root/passwd"
{
  getent group root
  getent group nogroup || getent group nobody
  echo "$user:x:$uid:"
} >"$root/group"

cat >"$root/smb.conf" <<EOF
[global]
  server role = standalone server
  workgroup = NETCARRY
  netbios name = NETCARRYTEST
  interfaces = $host
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  disable spoolss = yes
  load printers = no
  printing = bsd
  printcap name = /dev/null
  map to guest = Bad User
  guest account = nobody
  passdb backend = tdbsam:$root/state/passdb.tdb
  private dir = $root/state/private
  lock directory = $root/state/lock
  state directory = $root/state/state
  cache directory = $root/state/cache
  pid directory = $root/state
  ncalrpc dir = $root/state/ncalrpc
  binddns dir = $root/state/binddns
  usershare path = $root/state/usershares
  log file = $root/state/log.%m
  max log size = 1000
  rpc start on demand helpers = no
  server min protocol = SMB2_02
  smb encrypt = off
  obey pam restrictions = no
  unix password sync = no

[public]
  path = $root/public
  read only = yes
  guest ok = yes

[private]
  path = $root/private
  read only = yes
  guest ok = no
  valid users = $user
EOF
mkdir -p "$root/state/private" "$root/state/lock" "$root/state/state" "$root/state/cache" \
  "$root/state/ncalrpc" "$root/state/binddns" "$root/state/usershares"

# The client side reads ~/.smb/smb.conf; a home of the run's own keeps the user's out.
# Its state folders too: the library would otherwise keep its caches in the system's.
mkdir -p "$root/home/.smb/state"
cat >"$root/home/.smb/smb.conf" <<EOF
[global]
  client min protocol = SMB2_02
  workgroup = NETCARRY
  lock directory = $root/home/.smb/state
  state directory = $root/home/.smb/state
  cache directory = $root/home/.smb/state
  private dir = $root/home/.smb/state
  ncalrpc dir = $root/home/.smb/state
EOF

password=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
(umask 077 && printf '%s' "$password" >"$root/password")
printf '%s\n%s\n' "$password" "$password" |
  env LD_PRELOAD="$nss_wrapper" NSS_WRAPPER_PASSWD="$root/passwd" NSS_WRAPPER_GROUP="$root/group" \
    smbpasswd -c "$root/smb.conf" -s -a "$user" >"$root/state/smbpasswd.log" 2>&1 || {
  cat "$root/state/smbpasswd.log" >&2
  skip "smbpasswd could not add the test user"
}
unset password

# The private share belongs to the user alone; the public one to root, readable by all.
chown "$uid:$uid" "$root/private" 2>/dev/null
chmod 750 "$root/private"
chmod 755 "$root/public"

# The control script the command calls; it runs this file with the fixture's folder.
control="$root/control"
printf '#!/bin/sh\nexec %q --control %q "$@"\n' "$here/PrivateSmbd.sh" "$root" >"$control"
chmod 755 "$control"

if ! "$control" start; then
  cat "$root/state/smbd.log" >&2
  skip "smbd could not start"
fi

export NETCARRY_SMB_HOST="$host"
export NETCARRY_SMB_PUBLIC_DIR="$root/public" NETCARRY_SMB_PRIVATE_DIR="$root/private"
export NETCARRY_SMB_USER="$user" NETCARRY_SMB_PASSWORD_FILE="$root/password"
export NETCARRY_SMBD_CONTROL="$control" HOME="$root/home"

if [ -n "$delay" ]; then
  start_relay "$host:445" "$delay" "$relay_host:445"
  export NETCARRY_RELAY_HOST="$relay_host" NETCARRY_RELAY_PID="$relay"
fi

run_command "$@"
