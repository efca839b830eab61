#!/usr/bin/env bash
# On a real X server (Xvfb, no window manager), with a window that owns the stored queue: later
# starts on the same store hand their arguments to it and end, and the window queues their files
# behind its own (the save dialog answered with xdotool), starts only when idle, and saves one
# queue that holds every unfinished file; a window that hangs is given up after 5 s. The owner is found on a session bus of the test's own
# (`bus`) or, without a bus, through the sockets (`socket`). Each case has a store of its own and
# ends with the stored queue checked entry by entry. Every wait polls under a limit.
# Usage: HandoverOnX.sh NETCARRY NETCARRY-REG bus|socket
set -euo pipefail
netcarry=$1
reg=$2
finding=$3
source "$(dirname "$0")/../../support/OnX.sh" dbus-daemon dbus-send

fail() { echo "FAIL ($case): $1"; for log in "$work"/*.log; do echo "== $log"; tail -20 "$log"; done; exit 1; }

unset DBUS_SESSION_BUS_ADDRESS
if [ "$finding" = bus ]; then
  exec 4>"$work/bus"
  dbus-daemon --session --nofork --print-address=4 >"$work/daemon.log" 2>&1 &
  pids+=($!)
  poll 100 test -s "$work/bus" || fail "dbus-daemon did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
fi

settings='\Software\Quellvane\Netcarry'
queue='\Software\Quellvane\Netcarry\File Queue'
mkdir -p "$work/src"
head -c 3000000 /dev/urandom >"$work/src/slow.avi" # half a minute at the limit
for name in a2 a3 b1 b2 s2 s3; do head -c 1000 /dev/urandom >"$work/src/$name.bin"; done
head -c 40960 /dev/urandom >"$work/src/small.bin"

# A fresh store and folder of copies for the case named $1, the window not yet started.
new_case() {
  case=$1
  export XDG_CONFIG_HOME="$work/config-$case"
  copies="$work/copies-$case"
  mkdir -p "$XDG_CONFIG_HOME" "$copies"
  "$reg" set "$settings" SpeedLimit REG_DWORD 102400
  "$reg" set "$settings" AutoSave REG_DWORD 1
}
# Stores the queue: each argument is SOURCE:TARGET.
store_queue() {
  local n=0 entry
  for entry in "$@"; do
    "$reg" set "$queue" "InFile$n" REG_SZ "${entry%%:*}"
    "$reg" set "$queue" "OutFile$n" REG_SZ "${entry#*:}"
    "$reg" set "$queue" "SizeFile$n" REG_SZ '?'
    n=$((n + 1))
  done
}
# The owner's window, started with the arguments given; it listens once its socket is there.
start_owner() {
  "$netcarry" "$@" >"$work/owner-$case.log" 2>&1 &
  owner=$!
  pids+=("$owner")
  poll 300 test -S "$XDG_CONFIG_HOME/netcarry/registry.sqlite3.socket" || fail "the owner does not listen"
  if [ "$finding" = bus ]; then
    poll 100 owner_on_bus || fail "the owner holds no name on the bus"
  fi
}
owner_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -q 'org.quellvane.Netcarry.Store_'
}
# A later start with the arguments given; it must hand over and end with 0 at once.
start_later() {
  local status=0
  timeout 20 "$netcarry" "$@" >"$work/later-$case.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the later start ended with $status"
  grep -q 'передано окну Netcarry' "$work/later-$case.log" || fail "the later start did not say it handed over"
}
# Answers the owner's save dialog with the target given.
answer_dialog() {
  local dialog=
  find_dialog() { dialog=$(xdotool search --onlyvisible --name 'Сохранить файл' 2>/dev/null | head -n1) && [ -n "$dialog" ]; }
  poll 300 find_dialog || fail "no save dialog appeared"
  xdotool windowfocus --sync "$dialog"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key Return
  gone() { ! xdotool search --onlyvisible --name 'Сохранить файл' >/dev/null 2>&1; }
  poll 100 gone || fail "the save dialog stayed"
}
stored_count() {
  local n=0
  while "$reg" get "$queue" "InFile$n" >/dev/null 2>&1; do n=$((n + 1)); done
  echo "$n"
}
has_entries() { [ "$(stored_count)" -eq "$1" ]; }
growing() { [ -s "$1" ]; }
# Ends the owner as the end of the session does; it saves the queue.
end_owner() {
  kill -TERM "$owner"
  poll 150 eval '! kill -0 "$owner" 2>/dev/null' || fail "the owner did not end"
  local status=0
  wait "$owner" || status=$?
  [ "$status" -eq 0 ] || fail "the owner ended with $status"
}
# The stored queue, entry by entry: each argument is SOURCE:TARGET, and nothing follows them.
expect_stored() {
  local n=0 entry source target
  for entry in "$@"; do
    source=$("$reg" get "$queue" "InFile$n" || true)
    target=$("$reg" get "$queue" "OutFile$n" || true)
    [ "$source:$target" = "$entry" ] || fail "entry $n is '$source:$target', not '$entry'"
    n=$((n + 1))
  done
  [ "$(stored_count)" -eq "$n" ] || fail "$(stored_count) entries stored, not $n"
  echo "$case: the stored queue holds its $n entries"
}

# A window copies the first of three files; "Open with" starts another with two more. They go
# behind the queue, and the queue that is saved at the end holds all five.
new_case copying-window-takes-files
store_queue "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin" "$work/src/a3.bin:$copies/a3.bin"
start_owner -continue
poll 300 growing "$copies/slow.avi" || fail "the owner does not copy"
start_later "$work/src/b1.bin" "$work/src/b2.bin"
answer_dialog "$copies/b1-copy.bin"
poll 100 has_entries 5 || fail "the handed files were not queued"
[ ! -e "$copies/b1-copy.bin" ] || fail "the handed file was copied beside the running one"
end_owner
expect_stored "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin" \
  "$work/src/a3.bin:$copies/a3.bin" "$work/src/b1.bin:$copies/b1-copy.bin" "$work/src/b2.bin:$copies/b2.bin"

# An idle window with a saved queue of three; a start with one small file. The window keeps its
# three, queues the file behind them and starts from the head, as file mode does.
new_case idle-window-starts
store_queue "$work/src/slow.avi:$copies/slow.avi" "$work/src/s2.bin:$copies/s2.bin" "$work/src/s3.bin:$copies/s3.bin"
start_owner
start_later "$work/src/small.bin"
answer_dialog "$copies/small-copy.bin"
poll 300 growing "$copies/slow.avi" || fail "the idle window did not start"
end_owner
expect_stored "$work/src/slow.avi:$copies/slow.avi" "$work/src/s2.bin:$copies/s2.bin" \
  "$work/src/s3.bin:$copies/s3.bin" "$work/src/small.bin:$copies/small-copy.bin"

# -continue beside a copying window, and a start without arguments: both hand over and end; the
# window goes on with its own file, and nothing else is copied or saved.
new_case continue-beside-a-window
store_queue "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin"
start_owner -continue
poll 300 growing "$copies/slow.avi" || fail "the owner does not copy"
if [ "$finding" = bus ]; then
  # Found on the bus alone.
  rm -f "$XDG_CONFIG_HOME/netcarry/registry.sqlite3.socket" "$XDG_RUNTIME_DIR"/netcarry-*.socket
fi
start_later -continue
start_later
kill -0 "$owner" || fail "the owner ended"
[ ! -e "$copies/a2.bin" ] || fail "a second copy ran"
end_owner
expect_stored "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin"

# Two "Open with" one after the other while a file is copied: one copy at a time, both queued.
new_case two-starts-while-copying
store_queue "$work/src/slow.avi:$copies/slow.avi"
start_owner -continue
poll 300 growing "$copies/slow.avi" || fail "the owner does not copy"
start_later "$work/src/b1.bin"
answer_dialog "$copies/b1.bin"
start_later "$work/src/b2.bin"
answer_dialog "$copies/b2-copy.bin"
poll 100 has_entries 3 || fail "the handed files were not queued"
[ ! -e "$copies/b1.bin" ] && [ ! -e "$copies/b2-copy.bin" ] || fail "a handed file was copied at once"
end_owner
expect_stored "$work/src/slow.avi:$copies/slow.avi" "$work/src/b1.bin:$copies/b1.bin" \
  "$work/src/b2.bin:$copies/b2-copy.bin"
# A window that hangs (stopped): a later start gives up within the limit, ends with 1 and
# changes nothing; the window, continued, saves its own queue.
new_case stopped-window
store_queue "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin"
start_owner -continue
poll 300 growing "$copies/slow.avi" || fail "the owner does not copy"
kill -STOP "$owner"
status=0
started=$(date +%s%N)
timeout 20 "$netcarry" "$work/src/b1.bin" >"$work/later-$case.log" 2>&1 || status=$?
took=$((($(date +%s%N) - started) / 1000000))
kill -CONT "$owner"
[ "$status" -eq 1 ] || fail "the start beside a stopped window ended with $status"
grep -q 'не ответило за 5 с' "$work/later-$case.log" || fail "the start did not say the window did not answer"
[ "$took" -ge 4500 ] && [ "$took" -lt 9000 ] || fail "the start took $took ms"
end_owner
expect_stored "$work/src/slow.avi:$copies/slow.avi" "$work/src/a2.bin:$copies/a2.bin"
echo "every case passed ($finding)"
