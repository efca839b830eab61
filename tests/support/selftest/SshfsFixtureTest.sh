#!/usr/bin/env bash
# The private sshd and its sshfs mount make what they promise: a file read through the mount,
# with cat and with dd, is the file behind it, byte for byte, also through the delaying relay; a
# stalled relay holds a read that was not answered before; and afterwards sshd, sshfs and the
# relay are gone with the fixture's folder, also when the fixture is told to end.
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
echo "$NETCARRY_SSHFS_DAEMON $NETCARRY_SSHD_PID ${NETCARRY_RELAY_PID:-}" >"$out/pids"
dirname "$NETCARRY_SSHFS_MOUNT" >"$out/root"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
grep -qF " $NETCARRY_SSHFS_MOUNT " /proc/self/mountinfo || fail "the mount is not listed"
head -c $((5 * 1024 * 1024 + 3)) /dev/urandom >"$NETCARRY_SSHFS_SOURCE/file.bin"
timeout -k 1 30 cat "$NETCARRY_SSHFS_MOUNT/file.bin" | cmp -s - "$NETCARRY_SSHFS_SOURCE/file.bin" ||
  fail "cat through the mount differs"
timeout -k 1 30 dd if="$NETCARRY_SSHFS_MOUNT/file.bin" bs=1M status=none |
  cmp -s - "$NETCARRY_SSHFS_SOURCE/file.bin" || fail "dd through the mount differs"
if [ -n "${NETCARRY_RELAY_PID:-}" ]; then
  echo later >"$NETCARRY_SSHFS_SOURCE/later.txt"
  kill -USR1 "$NETCARRY_RELAY_PID"
  # A read waiting on the share ignores SIGTERM: timeout then kills it (137).
  timeout -k 1 1 cat "$NETCARRY_SSHFS_MOUNT/later.txt" >/dev/null 2>&1
  status=$?
  [ "$status" -eq 124 ] || [ "$status" -eq 137 ] ||
    fail "a read through the stalled relay ended with $status, not by its time limit"
  kill -USR2 "$NETCARRY_RELAY_PID"
  [ "$(timeout -k 1 10 cat "$NETCARRY_SSHFS_MOUNT/later.txt")" = later ] || fail "the relay did not go on"
fi
[ "$2" = wait ] && { touch "$out/ready"; sleep 60; }
exit "$failures"
INSIDE

# after_checks WHAT: nothing of the last run stays.
after_checks() {
  local pid
  for pid in $(cat "$here/pids"); do
    [ -e "/proc/$pid" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat")" != Z ] &&
      fail "$1: process $pid still runs"
  done
  [ -e "$(cat "$here/root")" ] && fail "$1: the fixture's folder stayed"
  rm -f "$here/pids" "$here/root" "$here/ready"
}

for delay in "" 2; do
  "$fixture" ${delay:+--delay "$delay"} bash "$here/inside.sh" "$here" check
  status=$?
  [ "$status" -eq 77 ] && exit 77
  [ "$status" -eq 0 ] || fail "the checks inside failed (delay '${delay}', status $status)"
  after_checks "delay '${delay}'"
done

"$fixture" --delay 1 bash "$here/inside.sh" "$here" wait &
fixture_pid=$!
for _ in $(seq 1500); do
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
for tool in unshare ip python3 ssh ssh-keygen id; do ln -s "$(command -v "$tool")" "$here/bin/$tool"; done
message=$(PATH="$here/bin" "$BASH" "$fixture" touch "$here/ran" 2>&1)
[ $? -eq 77 ] || fail "without sshfs the fixture did not skip"
[[ "$message" == *"sshfs is not installed"* ]] || fail "without sshfs it said: $message"
[ -e "$here/ran" ] && fail "without sshfs the command ran"
[ "$failures" -eq 0 ]
