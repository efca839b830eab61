#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager): a SIGTERM ends the program whatever window waits
# for the user in front of the main one, dismissed as the user would, with the settings and the
# queue saved. First the read error's box (a queued source that does not exist), then the open
# dialog of "Выбрать и скачать файл" (Ctrl+O). Every wait polls under a limit, so a hang fails
# instead of blocking.
# Usage: TerminationWithWindowsOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
source "$(dirname "$0")/../../support/OnX.sh"
# The test's program talks to no desktop of the user's.
unset DBUS_SESSION_BUS_ADDRESS

settings='\Software\Quellvane\Netcarry'
queue="$settings\\File Queue"
"$reg" set "$settings" AutoResume REG_DWORD 0
"$reg" set "$queue" InFile0 REG_SZ "$work/missing.bin"
"$reg" set "$queue" OutFile0 REG_SZ "$work/copy.bin"
"$reg" set "$queue" SizeFile0 REG_SZ '?'

fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }
windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }
two_windows() { [ "$(windows)" -ge 2 ]; }
ended() { ! kill -0 "$program" 2>/dev/null; }

start() {
  "$netcarry" "$@" >"$work/netcarry.log" 2>&1 &
  program=$!
  pids+=("$program")
}

# Sends SIGTERM and waits for the end, which must be a clean one; then the settings must be
# stored (VerifyCopy was never set by the test) and the queue must hold the missing file first.
terminate_and_check() {
  kill -TERM "$program"
  poll 100 ended || fail "a SIGTERM did not end the program while $1 was open"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
  "$reg" get "$settings" VerifyCopy >/dev/null || fail "the settings were not saved"
  local head
  head=$("$reg" get "$queue" InFile0)
  [ "$head" = "$work/missing.bin" ] || fail "the stored queue starts with '$head'"
  "$reg" delete "$settings" VerifyCopy
  echo "a SIGTERM ended the program while $1 was open, with the settings and the queue saved"
}

start -continue
poll 300 two_windows || fail "the read error's box did not appear"
terminate_and_check "the read error's box"

start
poll 300 eval '[ "$(windows)" -ge 1 ]' || fail "the main window did not appear"
main=$(xdotool search --onlyvisible --pid "$program" | head -n1)
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+o
poll 300 two_windows || fail "the open dialog did not appear"
terminate_and_check "the open dialog"
