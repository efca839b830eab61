#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager), names as a Linux file system has them. First
# three sources whose names hold "\" are queued from the command line with "first.bin" typed as
# the first one's target: each file is copied whole to its own target. Then a latin-1 name, which
# is not UTF-8: the save dialog's proposal is accepted, the copy is stopped, the stored queue
# holds the name's bytes and keeps them through `netcarry-reg export` and `import`, and
# "-continue" finishes the copy under that name. Every wait polls under a limit.
# Usage: NamesOnX.sh NETCARRY NETCARRY-REG
set -euo pipefail
export LC_ALL=C.UTF-8
netcarry=$1
reg=$2
source "$(dirname "$0")/../../support/OnX.sh"
mkdir -p "$work/src" "$work/copies"
settings='\Software\Quellvane\Netcarry'
queue='\Software\Quellvane\Netcarry\File Queue'
"$reg" set "$settings" AutoCloseWindow REG_DWORD 1

ended() { ! kill -0 "$program" 2>/dev/null; }
find_dialog() { dialog=$(xdotool search --onlyvisible --name 'Сохранить файл' 2>/dev/null | head -n1) && [ -n "$dialog" ]; }
fail() { echo "$1"; cat "$work/netcarry.log"; exit 1; }

start_with_dialog() {
  "$netcarry" "$@" >"$work/netcarry.log" 2>&1 &
  program=$!
  pids+=("$program")
  poll 300 find_dialog || fail "no save dialog appeared"
  xdotool windowfocus --sync "$dialog"
}

expect_clean_end() {
  poll "$1" ended || fail "$2"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# "\" is an ordinary character: b's and c's targets keep their whole names.
for name in a b c; do head -c $((100000 + RANDOM)) /dev/urandom >"$work/src/$name\\r.txt"; done
start_with_dialog "$work/src/a\\r.txt" "$work/src/b\\r.txt" "$work/src/c\\r.txt"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/copies/first.bin"
xdotool key Return
expect_clean_end 600 "the three files were not copied"
cmp "$work/src/a\\r.txt" "$work/copies/first.bin"
cmp "$work/src/b\\r.txt" "$work/copies/b\\r.txt"
cmp "$work/src/c\\r.txt" "$work/copies/c\\r.txt"
[ ! -e "$work/copies/r.txt" ] || fail "a name was cut at its back-slash"
source_path=$("$reg" get "$settings" SaveToPath)
[ "$source_path" = "$work/copies/" ] || fail "SaveToPath is '$source_path'"
echo "names with back-slashes were copied to their own targets"

# A latin-1 name: the proposal (shown with a replacement character) accepted as it stands.
latin1=$'lat\xe9.bin'
head -c 600000 /dev/urandom >"$work/src/$latin1"
"$reg" set "$settings" AutoSave REG_DWORD 1
"$reg" set "$settings" SpeedLimit REG_DWORD 102400
start_with_dialog "$work/src/$latin1"
xdotool key Return
started() { [ -s "$work/copies/$latin1" ]; }
poll 300 started || fail "the copy to the latin-1 name did not start"
kill -TERM "$program"
expect_clean_end 100 "a SIGTERM did not end the copy"
[ ! -e "$work/copies/lat"$'\xef\xbf\xbd'".bin" ] || fail "the target was named by its shown text"

expect_stored() {
  local stored
  stored=$("$reg" get "$queue" InFile0)
  [ "$stored" = "$work/src/$latin1" ] || fail "InFile0 is '$stored' ($1)"
  stored=$("$reg" get "$queue" OutFile0)
  [ "$stored" = "$work/copies/$latin1" ] || fail "OutFile0 is '$stored' ($1)"
}
expect_stored "as saved"
"$reg" export "$queue" >"$work/queue.reg"
"$reg" delete "$queue"
"$reg" import "$work/queue.reg"
expect_stored "after export and import"
echo "the latin-1 name was stored byte for byte"

"$reg" set "$settings" SpeedLimit REG_DWORD 0
"$netcarry" -continue >"$work/netcarry.log" 2>&1 &
program=$!
pids+=("$program")
expect_clean_end 600 "-continue did not finish the copy"
cmp "$work/src/$latin1" "$work/copies/$latin1"
echo "-continue finished the copy under the latin-1 name"
