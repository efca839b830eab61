#!/usr/bin/env bash
# The private smbd makes what it promises: a guest and the user read their shares byte for byte,
# directly and through the delaying relay; a wrong password and a guest in the private share are
# refused; the server can be killed and started again; a stalled relay holds a read until its
# time limit; the password stands in no log; and afterwards nothing of it runs or stays.
set -u
fixture="$1"
. "${0%/*}/SelfTestCommon.sh"
scratch_folder

cat >"$here/inside.sh" <<'INSIDE'
set -u
. "$NETCARRY_SELFTEST_COMMON"
out="$1"
"$NETCARRY_SMBD_CONTROL" pid >"$out/groups"
echo "$NETCARRY_RELAY_PID" >"$out/pids"
dirname "$NETCARRY_SMB_PUBLIC_DIR" >"$out/root"

head -c $((3 * 1024 * 1024 + 17)) /dev/urandom >"$NETCARRY_SMB_PUBLIC_DIR/open.bin"
head -c $((2 * 1024 * 1024 + 5)) /dev/urandom >"$NETCARRY_SMB_PRIVATE_DIR/closed.bin"
chmod 644 "$NETCARRY_SMB_PUBLIC_DIR/open.bin" "$NETCARRY_SMB_PRIVATE_DIR/closed.bin"
# The password goes to smbclient in a file of its own, never on a command line.
(umask 077
 printf 'username = %s\npassword = %s\n' "$NETCARRY_SMB_USER" "$(cat "$NETCARRY_SMB_PASSWORD_FILE")" >"$out/user.auth"
 printf 'username = %s\npassword = %s\n' "$NETCARRY_SMB_USER" "not-$(cat "$NETCARRY_SMB_PASSWORD_FILE")" >"$out/wrong.auth")

# get HOST SHARE FILE CREDENTIALS...: the file fetched into $out/got, or smbclient's status.
get() {
  local host="$1" share="$2" file="$3"
  shift 3
  rm -f "$out/got"
  timeout -k 1 30 smbclient "//$host/$share" "$@" -c "get $file $out/got" >"$out/smbclient.log" 2>&1
}
for host in "$NETCARRY_SMB_HOST" "$NETCARRY_RELAY_HOST"; do
  get "$host" public open.bin -N || fail "guest get from $host failed: $(cat "$out/smbclient.log")"
  cmp -s "$out/got" "$NETCARRY_SMB_PUBLIC_DIR/open.bin" || fail "guest copy from $host differs"
  get "$host" private closed.bin -A "$out/user.auth" ||
    fail "user get from $host failed: $(cat "$out/smbclient.log")"
  cmp -s "$out/got" "$NETCARRY_SMB_PRIVATE_DIR/closed.bin" || fail "user copy from $host differs"
done
get "$NETCARRY_SMB_HOST" private closed.bin -A "$out/wrong.auth" && fail "a wrong password was let in"
grep -q NT_STATUS_LOGON_FAILURE "$out/smbclient.log" || fail "wrong password: $(cat "$out/smbclient.log")"
get "$NETCARRY_SMB_HOST" private closed.bin -N && fail "a guest was let into the private share"
grep -q NT_STATUS_ACCESS_DENIED "$out/smbclient.log" || fail "guest in private: $(cat "$out/smbclient.log")"

# Killed, the server answers no more; started again, it serves as before.
"$NETCARRY_SMBD_CONTROL" stop
get "$NETCARRY_SMB_HOST" public open.bin -N && fail "the killed server still served"
"$NETCARRY_SMBD_CONTROL" start || fail "the server did not start again"
"$NETCARRY_SMBD_CONTROL" pid >>"$out/groups"
get "$NETCARRY_SMB_HOST" public open.bin -N || fail "the restarted server: $(cat "$out/smbclient.log")"
cmp -s "$out/got" "$NETCARRY_SMB_PUBLIC_DIR/open.bin" || fail "the copy from the restarted server differs"

# A stalled relay answers nothing until it is let go on.
kill -USR1 "$NETCARRY_RELAY_PID"
timeout 1 smbclient "//$NETCARRY_RELAY_HOST/public" -N -c "get open.bin $out/got" >/dev/null 2>&1
status=$?
[ "$status" -eq 124 ] || fail "through a stalled relay smbclient ended with $status, not by its time limit"
kill -USR2 "$NETCARRY_RELAY_PID"
get "$NETCARRY_RELAY_HOST" public open.bin -N || fail "the relay did not go on: $(cat "$out/smbclient.log")"

password=$(cat "$NETCARRY_SMB_PASSWORD_FILE")
[ ${#password} -ge 16 ] || fail "the password is too short"
grep -rlF -- "$password" "$(dirname "$NETCARRY_SMB_PUBLIC_DIR")" 2>/dev/null |
  grep -v -e "^$NETCARRY_SMB_PASSWORD_FILE\$" -e '/state/private/' >"$out/leaks"
[ -s "$out/leaks" ] && fail "the password stands in $(cat "$out/leaks")"
rm -f "$out"/*.auth
[ "${2:-}" = wait ] && { touch "$out/ready"; sleep 60; }
exit "$failures"
INSIDE

"$fixture" --delay 2 bash "$here/inside.sh" "$here"
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "the checks inside failed ($status)"
after_checks check

expect_ends_on_sigterm "$here/ready" "$fixture" --delay 1 bash "$here/inside.sh" "$here" wait
after_checks SIGTERM

expect_skip_without smbd "$here/bin" "$fixture"
[ "$failures" -eq 0 ]
