#!/usr/bin/env bash
# Runs a command on a session bus of its own with a Secret Service on it: dbus-daemon with a
# configuration that activates nothing, and gnome-keyring-daemon whose login keyring, made for the
# run under a fresh folder, is unlocked with a password made per run and handed over on its stdin.
#
#   PrivateKeyring.sh COMMAND [ARGUMENT...]
#
# The command finds in its environment:
#   DBUS_SESSION_BUS_ADDRESS  the private bus (a socket in the fixture's folder)
#   XDG_DATA_HOME, XDG_RUNTIME_DIR, HOME   folders of the run's own: the keyring lives there
#   NETCARRY_BUS_PID, NETCARRY_KEYRING_PID the two daemons
# secret-tool store/lookup then work against the test keyring, and nothing reaches the user's.
#
# Exit status: the command's; 77 (skipped) with the reason on stderr where the bus or the keyring
# cannot start here. Whatever happens, both daemons are ended by their ids and the folder removed.
set -u
. "${0%/*}/FixtureCommon.sh"

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
for tool in dbus-daemon gnome-keyring-daemon dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-keyring-XXXXXX") || exit 1
mkdir -p "$root/home" "$root/data" "$root/config" "$root/runtime"
chmod 700 "$root/runtime"
bus=""
keyring=""
command_pid=""

cleanup() {
  trap '' TERM INT HUP
  end_command
  end_processes "$keyring" "$bus"
  rm -rf "$root"
}
trap cleanup EXIT
end_on_signals

# No service folders: nothing is started on the bus but what this script starts.
cat >"$root/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$root/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$root/bus.conf" --nofork --nopidfile >"$root/bus.log" 2>&1 </dev/null &
bus=$!
poll_until "$bus" test -S "$root/bus" || { cat "$root/bus.log" >&2; skip "dbus-daemon could not start"; }

export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/bus"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config"
export XDG_RUNTIME_DIR="$root/runtime"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# The keyring's password is made here and goes only into the daemon's stdin.
head -c 18 /dev/urandom | base64 |
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$root/keyring.log" 2>&1 &
keyring=$!
secret_service_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q 'boolean true'
}
poll_until "$keyring" secret_service_runs ||
  { cat "$root/keyring.log" >&2; skip "gnome-keyring-daemon did not take the Secret Service"; }

export NETCARRY_BUS_PID="$bus" NETCARRY_KEYRING_PID="$keyring"
run_command "$@"
