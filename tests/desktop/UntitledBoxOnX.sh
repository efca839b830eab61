#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager): a message box without a title of its own is named
# after the program, "Netcarry", as the main window is; X falls back to the application's name.
# A queued source that does not exist gives the read error's box, which has no title.
# Usage: UntitledBoxOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

poll() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
poll 100 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

queue='\Software\Quellvane\Netcarry\File Queue'
"$reg" set '\Software\Quellvane\Netcarry' AutoResume REG_DWORD 0
"$reg" set "$queue" InFile0 REG_SZ "$work/missing.bin"
"$reg" set "$queue" OutFile0 REG_SZ "$work/copy.bin"
"$reg" set "$queue" SizeFile0 REG_SZ '?'

"$netcarry" -continue >"$work/netcarry.log" 2>&1 &
program=$!
pids+=("$program")
fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }

# The names of the program's visible windows, one a line.
names() {
  for window in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    xprop -id "$window" _NET_WM_NAME
  done
}
two_windows() { [ "$(names | grep -c _NET_WM_NAME)" -eq 2 ]; }
poll 300 two_windows || fail "the read error's box did not appear: $(names)"
shown=$(names)
[ "$(grep -c '= "Netcarry"$' <<<"$shown")" -eq 2 ] || fail "window names: $shown"
echo "the main window and the untitled box are both named Netcarry"

kill -TERM "$program"
poll 100 eval '! kill -0 "$program" 2>/dev/null' || fail "a SIGTERM did not end the program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
