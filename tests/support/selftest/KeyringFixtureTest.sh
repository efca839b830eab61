#!/usr/bin/env bash
# The private bus and keyring make what they promise: secret-tool stores an item with the
# attributes GNOME's SMB backend uses and finds it again, the keyring on disk lies in the
# fixture's folder and holds no secret in the clear, and afterwards neither daemon runs and the
# folder is gone, also when the fixture is told to end.
set -u
fixture="$1"
. "${0%/*}/SelfTestCommon.sh"
scratch_folder

cat >"$here/inside.sh" <<'INSIDE'
set -u
. "$NETCARRY_SELFTEST_COMMON"
out="$1"
echo "$NETCARRY_BUS_PID $NETCARRY_KEYRING_PID" >"$out/pids"
dirname "$XDG_DATA_HOME" >"$out/root"
secret="value-$RANDOM-$RANDOM"
printf '%s' "$secret" | timeout 10 secret-tool store --label="Netcarry fixture" \
  protocol smb server nas.example user alice domain WORKGROUP || fail "secret-tool store failed"
found=$(timeout 10 secret-tool lookup protocol smb server nas.example user alice)
[ "$found" = "$secret" ] || fail "the stored secret was not found again"
[ -z "$(timeout 10 secret-tool lookup protocol smb server other.example)" ] ||
  fail "another server's lookup found something"
ls "$XDG_DATA_HOME"/keyrings/*.keyring >/dev/null 2>&1 || fail "no keyring file in the fixture's folder"
grep -rqF -- "$secret" "$XDG_DATA_HOME" && fail "the secret stands in the clear in the keyring's folder"
[ "$2" = wait ] && { touch "$out/ready"; sleep 60; }
exit "$failures"
INSIDE

"$fixture" bash "$here/inside.sh" "$here" check
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "the checks inside failed ($status)"
after_checks check

expect_ends_on_sigterm "$here/ready" "$fixture" bash "$here/inside.sh" "$here" wait
after_checks SIGTERM

expect_skip_without gnome-keyring-daemon "$here/bin" "$fixture" dbus-daemon dbus-send mktemp
[ "$failures" -eq 0 ]
