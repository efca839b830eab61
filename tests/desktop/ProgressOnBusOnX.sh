#!/usr/bin/env bash
# The program itself on a real X server (Xvfb, no window manager) with a session bus of the
# test's own and a monitor on it: while it copies, the launcher's progress goes out on the bus,
# and it is taken away when the copy ends; a copy stopped by SIGTERM takes it away too. On the
# offscreen platform nothing goes out at all. Every wait polls under a limit.
# Usage: ProgressOnBusOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
source "$(dirname "$0")/../support/OnX.sh" dbus-daemon dbus-monitor

fail() { echo "$1"; tail -30 "$work/monitor.log"; cat "$work/netcarry.log" 2>/dev/null || true; exit 1; }

exec 4>"$work/bus"
dbus-daemon --session --nofork --print-address=4 >"$work/daemon.log" 2>&1 &
pids+=($!)
poll 100 test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" \
  "type='signal',interface='com.canonical.Unity.LauncherEntry'" >"$work/monitor.log" 2>&1 &
pids+=($!)
# The monitor greets itself on the bus once it listens.
poll 100 grep -q NameAcquired "$work/monitor.log" || fail "dbus-monitor did not start"

updates() { grep -c 'member=Update' "$work/monitor.log" || true; }
# The last update's properties: whether it shows a progress.
last_visible() { awk '/member=Update/ {v = ""} /progress-visible/ {getline; v = $3} END {print v}' "$work/monitor.log"; }

settings='\Software\Quellvane\Netcarry'
queue='\Software\Quellvane\Netcarry\File Queue'
"$reg" set "$settings" SpeedLimit REG_DWORD 1048576
"$reg" set "$settings" AutoCloseWindow REG_DWORD 1
head -c 3000000 /dev/urandom >"$work/film.avi"
store_queue() {
  "$reg" set "$queue" InFile0 REG_SZ "$work/film.avi"
  "$reg" set "$queue" OutFile0 REG_SZ "$work/$1"
  "$reg" set "$queue" SizeFile0 REG_SZ '2929Кб'
}
run() { "$netcarry" "$@" >>"$work/netcarry.log" 2>&1 & program=$!; pids+=("$program"); }
ended() { ! kill -0 "$program" 2>/dev/null; }

# A whole copy, about three seconds at the limit, and the window closes by itself.
store_queue copy.avi
run -continue
poll 600 ended || fail "the program did not close by itself"
cmp "$work/film.avi" "$work/copy.avi" || fail "no copy"
shown=$(grep -c 'progress-visible' "$work/monitor.log" || true)
[ "$(updates)" -ge 3 ] || fail "$(updates) launcher updates for a copy of three seconds"
grep -q 'string "application://netcarry.desktop"' "$work/monitor.log" || fail "no update names the program"
[ "$(last_visible)" = false ] || fail "the progress stayed after the copy"
echo "a copy showed its progress in $(updates) updates ($shown with the visibility), taken away at the end"

# Stopped while it copies.
before=$(updates)
store_queue stopped.avi
run -continue
copying() { [ -s "$work/stopped.avi" ] && [ "$(updates)" -gt "$before" ]; }
poll 300 copying || fail "the copy did not start"
kill -TERM "$program"
poll 100 ended || fail "a SIGTERM did not end the program"
[ "$(last_visible)" = false ] || fail "the progress stayed after the program ended"
echo "a stopped copy took its progress away"

# Offscreen: nobody sees a launcher, and nothing is sent.
before=$(updates)
store_queue offscreen.avi
QT_QPA_PLATFORM=offscreen run -continue
poll 600 ended || fail "the offscreen run did not close by itself"
cmp "$work/film.avi" "$work/offscreen.avi"
[ "$(updates)" -eq "$before" ] || fail "the offscreen run sent $(( $(updates) - before )) updates"
echo "the offscreen run sent nothing"
