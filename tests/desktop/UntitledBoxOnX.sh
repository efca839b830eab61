#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager): a message box without a title of its own is named
# after the program, "Netcarry", as the main window is; X falls back to the application's name.
# A queued source that does not exist gives the read error's box, which has no title.
# Usage: UntitledBoxOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
source "$(dirname "$0")/../support/OnX.sh" xprop
# The test's program talks to no desktop of the user's.
unset DBUS_SESSION_BUS_ADDRESS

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
