#!/usr/bin/env bash
# The delaying relay passes bytes unchanged both ways, holds them while stalled, and ends by
# itself when its parent ends or its lifetime is over, so a killed test leaves no relay behind.
set -u
relay_script="$1"
. "${0%/*}/SelfTestCommon.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
here=$(mktemp -d) || exit 1
pids=()
trap 'end_processes "${pids[@]}"; rm -rf "$here"' EXIT

# An echo server on a free port: what comes in goes back out.
exec 3< <(exec python3 -c '
import socket, threading
def serve(c):
    try:
        while d := c.recv(65536):
            c.sendall(d)
    except OSError:
        pass
    c.close()
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(4)
print(s.getsockname()[1], flush=True)
while True:
    threading.Thread(target=serve, args=(s.accept()[0],), daemon=True).start()')
pids+=("$!")
read -r echo_port <&3
exec 4< <(exec python3 "$relay_script" --target "127.0.0.1:$echo_port" --delay 3)
relay=$!
pids+=("$relay")
read -r relay_port <&4

head -c $((4 * 1024 * 1024 + 11)) /dev/urandom >"$here/sent"
# send_through SECONDS: the file through the relay and back, into $here/back, within the time.
send_through() {
  timeout -k 1 "$1" python3 -c '
import socket, sys, threading
data = open(sys.argv[2], "rb").read()
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
threading.Thread(target=lambda: (s.sendall(data), s.shutdown(socket.SHUT_WR))).start()
back = bytearray()
while True:
    d = s.recv(1 << 20)
    if not d: break
    back += d
open(sys.argv[3], "wb").write(back)' "$relay_port" "$here/sent" "$here/back"
}
send_through 30 || fail "the round trip through the relay failed"
cmp -s "$here/sent" "$here/back" || fail "the bytes came back changed"

kill -USR1 "$relay"
send_through 1
status=$?
[ "$status" -eq 124 ] || fail "through the stalled relay the round trip ended with $status"
kill -USR2 "$relay"
send_through 30 && cmp -s "$here/sent" "$here/back" || fail "after the stall the relay did not go on"

# Its parent killed once it listens (so it has asked to end with it), the relay ends.
bash -c 'python3 "$1" --target 127.0.0.1:9 >"$2.port" & echo $! >"$2"; wait' _ "$relay_script" "$here/orphan" &
parent=$!
poll_until "$parent" test -s "$here/orphan.port"
orphan=$(cat "$here/orphan")
pids+=("$orphan")
kill -KILL "$parent"
wait "$parent" 2>/dev/null
poll_until "$orphan" false
expect_ended "the relay's parent killed" "$orphan"

# Its lifetime over, it ends.
python3 "$relay_script" --target 127.0.0.1:9 --lifetime 0.2 >/dev/null &
short=$!
pids+=("$short")
poll_until "$short" false
expect_ended "the relay's lifetime over" "$short"
[ "$failures" -eq 0 ]
