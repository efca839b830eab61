#!/usr/bin/env bash
# The private bus and keyring make what they promise: secret-tool stores an item with the
# attributes GNOME's SMB backend uses and finds it again, the keyring on disk lies in the
# fixture's folder and holds no secret in the clear, and afterwards neither daemon runs and the
# folder is gone, also when the fixture is told to end.
set -u
fixture="$1"
here=$(mktemp -d) || exit 1
trap 'rm -rf "$here"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cat >"$here/inside.sh" <<'INSIDE'
set -u
out="$1"
echo "$NETCARRY_BUS_PID $NETCARRY_KEYRING_PID" >"$out/pids"
echo "$XDG_DATA_HOME" >"$out/root"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
secret="value-$RANDOM-$RANDOM"
printf '%s' "$secret" | timeout 10 secret-tool store --label="Netcarry fixture" \
  protocol smb server nas.example user alice domain WORKGROUP || fail "secret-tool store failed"
found=$(timeout 10 secret-tool lookup protocol smb server nas.example user alice)
[ "$found" = "$secret" ] || fail "the stored secret was not found again"
[ -z "$(timeout 10 secret-tool lookup protocol smb server other.example)" ] ||
  fail "another server's lookup found something"
keyrings=$(ls "$XDG_DATA_HOME"/keyrings/*.keyring 2>/dev/null)
[ -n "$keyrings" ] || fail "no keyring file in the fixture's folder"
grep -rqF -- "$secret" "$XDG_DATA_HOME" && fail "the secret stands in the clear in the keyring's folder"
[ "$2" = wait ] && { touch "$out/ready"; sleep 60; }
exit "$failures"
INSIDE

after_checks() {
  local pid
  for pid in $(cat "$here/pids"); do
    [ -e "/proc/$pid" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat")" != Z ] &&
      fail "$1: process $pid still runs"
  done
  [ -e "$(dirname "$(cat "$here/root")")" ] && fail "$1: the fixture's folder stayed"
  rm -f "$here/pids" "$here/root" "$here/ready"
}

"$fixture" bash "$here/inside.sh" "$here" check
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "the checks inside failed ($status)"
after_checks check

"$fixture" bash "$here/inside.sh" "$here" wait &
fixture_pid=$!
for _ in $(seq 500); do
  [ -e "$here/ready" ] && break
  kill -0 "$fixture_pid" 2>/dev/null || break
  sleep 0.02
done
[ -e "$here/ready" ] || fail "the waiting command never got there"
kill -TERM "$fixture_pid"
wait "$fixture_pid"
status=$?
[ "$status" -eq 143 ] || fail "after SIGTERM the fixture ended with $status, not 143"
after_checks SIGTERM

mkdir "$here/bin"
for tool in dbus-daemon dbus-send mktemp; do ln -s "$(command -v "$tool")" "$here/bin/$tool"; done
message=$(PATH="$here/bin" "$BASH" "$fixture" touch "$here/ran" 2>&1)
[ $? -eq 77 ] || fail "without gnome-keyring-daemon the fixture did not skip"
[[ "$message" == *"gnome-keyring-daemon is not installed"* ]] || fail "without the keyring it said: $message"
[ -e "$here/ran" ] && fail "without the keyring the command ran"
[ "$failures" -eq 0 ]
