#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager): `netcarry SRC` shows the save dialog, the path is
# typed into it and Return pressed; the file is copied and the program closes by itself with
# AutoCloseWindow on. Then a SIGTERM while the dialog waits ends the program. Last, files named
# relative to the working folder are queued with their absolute paths. Every wait polls under a
# limit, so a hang fails instead of blocking.
# Usage: SaveDialogOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
netcarry=$1
reg=$2
source "$(dirname "$0")/../../support/OnX.sh"
mkdir -p "$work/copies"

"$reg" set '\Software\Quellvane\Netcarry' AutoCloseWindow REG_DWORD 1
head -c 300000 /dev/urandom >"$work/film.avi"
target="$work/copies/film-copy.avi"

ended() { ! kill -0 "$program" 2>/dev/null; }
find_dialog() { dialog=$(xdotool search --onlyvisible --name 'Сохранить файл' 2>/dev/null | head -n1) && [ -n "$dialog" ]; }
fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }

# Starts netcarry in $work on the arguments given (the source by default) and waits for its save
# dialog.
start_with_dialog() {
  (($#)) || set -- "$work/film.avi"
  (cd "$work" && exec "$netcarry" "$@") >"$work/netcarry.log" 2>&1 &
  program=$!
  pids+=("$program")
  poll 300 find_dialog || fail "no save dialog appeared"
}

# Waits for the program's own end; its exit status must be 0.
expect_clean_end() {
  poll "$1" ended || fail "$2"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}

start_with_dialog
xdotool windowfocus --sync "$dialog"
# The file name field has the focus and holds the proposed name: replace it with the target.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$target"
xdotool key Return
expect_clean_end 600 "the program did not close by itself"
cmp "$work/film.avi" "$target"
saved=$("$reg" get '\Software\Quellvane\Netcarry' SaveToPath)
[ "$saved" = "$work/copies/" ] || fail "SaveToPath is '$saved'"
echo "copied through the save dialog: $target"

start_with_dialog
kill -TERM "$program"
expect_clean_end 100 "a SIGTERM did not end the program while its save dialog waited"
echo "a SIGTERM ended the waiting save dialog"

# Relative paths are stored absolute, so that a later -continue from another folder finds them:
# the copy is slowed down and stopped, and the stored queue read.
"$reg" set '\Software\Quellvane\Netcarry' AutoSave REG_DWORD 1
"$reg" set '\Software\Quellvane\Netcarry' SpeedLimit REG_DWORD 102400
head -c 600000 /dev/urandom >"$work/big.avi"
head -c 1000 /dev/urandom >"$work/second.bin"
start_with_dialog big.avi ./second.bin
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/copies/big-copy.avi"
xdotool key Return
started() { [ -s "$work/copies/big-copy.avi" ]; }
poll 300 started || fail "the copy did not start"
kill -TERM "$program"
expect_clean_end 100 "a SIGTERM did not end the copy"
queue='\Software\Quellvane\Netcarry\File Queue'
for entry in "0 $work/big.avi" "1 $work/second.bin"; do
  read -r n expected <<<"$entry"
  stored=$("$reg" get "$queue" "InFile$n")
  [ "$stored" = "$expected" ] || fail "InFile$n is '$stored', not '$expected'"
done
echo "relative paths were queued absolute"
