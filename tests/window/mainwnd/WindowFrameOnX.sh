#!/usr/bin/env bash
# On a real X server with a window manager (openbox), the window opens at its designed size with
# the manager's frame around it, not at the minimum that counts no frame, and the whole window,
# frame included, still cannot be made smaller than 199 x 314 pixels.
# Usage: WindowFrameOnX.sh NETCARRY
set -euo pipefail
netcarry=$1
source "$(dirname "$0")/../../support/OnX.sh" openbox xwininfo xprop

openbox --sm-disable --config-file /dev/null >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 100 wm_running || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

"$netcarry" >"$work/netcarry.log" 2>&1 &
program=$!
pids+=("$program")
fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }
find_window() { window=$(xdotool search --onlyvisible --name '^Netcarry$' 2>/dev/null | head -n1) && [ -n "$window" ]; }
poll 300 find_window || fail "the window did not appear"
framed() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
poll 100 framed || fail "openbox did not frame the window"

# left, right, top, bottom
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
size() { xwininfo -id "$window" | sed -n "s/^ *$1: //p"; }
height=$(size Height)
echo "opened: client height $height, frame $top + $bottom"
# The design: the menu bar above a client area of 268 pixels, whatever the menu's font makes
# of it; the minimum with no frame counted would be 314.
(( height < 314 )) || fail "the window opened $height pixels high: the minimum without its frame"
(( height + top + bottom >= 314 )) || fail "the framed window is lower than 314"

# Shrunk far below the minimum, the framed window stays at 199 x 314.
xdotool windowsize "$window" 50 50
shrunk() { (( $(size Width) < 607 )); }
poll 50 shrunk || fail "the window was not resized"
width=$(size Width)
height=$(size Height)
echo "shrunk: framed $((width + left + right)) x $((height + top + bottom))"
(( width + left + right == 199 && height + top + bottom == 314 )) ||
  fail "the framed window became $((width + left + right)) x $((height + top + bottom))"
