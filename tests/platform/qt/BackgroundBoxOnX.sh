#!/usr/bin/env bash
# On a real X server with a window manager (openbox): a message box that a copy brings up while
# the user works in another program stays behind that program. The other program keeps the
# focus, and Netcarry's window asks for attention instead (_NET_WM_STATE_DEMANDS_ATTENTION).
# Back in the program, the box comes to the front. The copy of 1.5 MiB at 256 KB/s ends after
# about 6 seconds with "Все файлы скачаны".
# Usage: BackgroundBoxOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
source "$(dirname "$0")/../../support/OnX.sh" openbox xprop xmessage
# The test's program talks to no desktop of the user's.
unset DBUS_SESSION_BUS_ADDRESS

openbox --sm-disable --config-file /dev/null >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 100 wm_running || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

head -c $((1536 * 1024)) /dev/urandom >"$work/source.bin"
settings='\Software\Quellvane\Netcarry'
queue="$settings\\File Queue"
"$reg" set "$settings" AutoCloseWindow REG_DWORD 0
"$reg" set "$settings" SpeedLimit REG_DWORD $((256 * 1024))
"$reg" set "$queue" InFile0 REG_SZ "$work/source.bin"
"$reg" set "$queue" OutFile0 REG_SZ "$work/copy.bin"
"$reg" set "$queue" SizeFile0 REG_SZ '1536Кб'

"$netcarry" -continue >"$work/netcarry.log" 2>&1 &
program=$!
pids+=("$program")
fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }

# The program's visible windows of the given type (NORMAL: the main window, DIALOG: the box).
windows_of_type() {
  for window in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1"; then
      echo "$window"
    fi
  done
}
find_main() { main=$(windows_of_type NORMAL | head -n1) && [ -n "$main" ]; }
poll 300 find_main || fail "the main window did not appear"

# Another program comes to the front while the copy runs.
xmessage -name netcarry-other -geometry +500+400 "another program" >/dev/null 2>&1 &
other_pid=$!
pids+=("$other_pid")
# xmessage names no process id on its window: it is found by its instance name.
find_other() {
  other=$(xdotool search --onlyvisible --classname netcarry-other 2>/dev/null | head -n1) && [ -n "$other" ]
}
poll 100 find_other || fail "the other program's window did not appear"
other_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$other" ]; }
poll 100 other_active || fail "the other program did not become active"
[ -z "$(windows_of_type DIALOG)" ] || fail "a box came before the copy ended"

find_box() { box=$(windows_of_type DIALOG | head -n1) && [ -n "$box" ]; }
poll 300 find_box || fail "the box of the finished queue did not appear"
cmp -s "$work/source.bin" "$work/copy.bin" || fail "the copy differs from its source"
# The window manager and the program have had their say about the focus.
sleep 1
active=$(xdotool getactivewindow 2>/dev/null || true)
[ "$active" = "$other" ] || fail "the box took the focus: the active window is $active, not $other"
attention() { xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
poll 50 attention || fail "the window does not ask for attention: $(xprop -id "$main" _NET_WM_STATE)"
echo "the box waits behind the other program, and the window asks for attention"

# Back in the program, the box is in front and answers the keyboard.
xdotool windowactivate "$main" 2>/dev/null || true
box_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]; }
poll 100 box_active || fail "back in the program, the box is not in front"
xdotool key Return
box_gone() { [ -z "$(windows_of_type DIALOG)" ]; }
poll 100 box_gone || fail "Return did not close the box"
echo "back in the program, the box comes to the front and closes with Return"

kill -TERM "$program"
poll 100 eval '! kill -0 "$program" 2>/dev/null' || fail "a SIGTERM did not end the program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
