#!/usr/bin/env bash
# The private sshd and its sshfs mount make what they promise: a file read through the mount,
# with cat and with dd, is the file behind it, byte for byte, also through the delaying relay; a
# stalled relay holds a read that was not answered before; and afterwards sshd, sshfs and the
# relay are gone with the fixture's folder, also when the fixture is told to end.
set -u
fixture="$1"
. "${0%/*}/SelfTestCommon.sh"
scratch_folder

cat >"$here/inside.sh" <<'INSIDE'
set -u
. "$NETCARRY_SELFTEST_COMMON"
out="$1"
echo "$NETCARRY_SSHFS_DAEMON $NETCARRY_SSHD_PID ${NETCARRY_RELAY_PID:-}" >"$out/pids"
dirname "$NETCARRY_SSHFS_MOUNT" >"$out/root"
mounted_at "$NETCARRY_SSHFS_MOUNT" || fail "the mount is not listed"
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

for delay in "" 2; do
  "$fixture" ${delay:+--delay "$delay"} bash "$here/inside.sh" "$here" check 2>"$here/stderr"
  status=$?
  grep -v Killed "$here/stderr" >&2
  [ "$status" -eq 77 ] && exit 77
  [ "$status" -eq 0 ] || fail "the checks inside failed (delay '${delay}', status $status)"
  after_checks "delay '${delay}'"
done

expect_ends_on_sigterm "$here/ready" "$fixture" --delay 1 bash "$here/inside.sh" "$here" wait
after_checks SIGTERM

expect_skip_without sshfs "$here/bin" "$fixture" unshare ip python3 ssh ssh-keygen id
[ "$failures" -eq 0 ]
