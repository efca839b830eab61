#!/usr/bin/env bash
# The hung-mount fixture makes what it promises: inside it a stat of the mount blocks while one
# elsewhere answers, the command's status comes back, and afterwards its daemon and its folder
# are gone, also when the command fails or the fixture itself is told to end.
set -u
fixture="$1"
. "${0%/*}/SelfTestCommon.sh"
scratch_folder

# Inside the fixture: writes the daemon's pid and the mount for the checks after it, then
# compares a stat of the hung mount with one of the folder behind it.
cat >"$here/inside.sh" <<'INSIDE'
echo "$NETCARRY_HUNG_DAEMON" >"$1/daemon"
echo "$NETCARRY_HUNG_MOUNT" >"$1/mount"
grep -qF " ${NETCARRY_HUNG_MOUNT// /\\040} " /proc/self/mountinfo || { echo "mount not listed" >&2; exit 10; }
timeout -k 1 2 stat "$NETCARRY_HUNG_SOURCE/file.bin" >/dev/null || { echo "stat of the source failed" >&2; exit 11; }
if [ "$2" = answering ]; then
  timeout -k 1 2 stat "$NETCARRY_HUNG_MOUNT/file.bin" >/dev/null || { echo "the answering mount did not answer" >&2; exit 14; }
else
  timeout -k 1 2 stat "$NETCARRY_HUNG_MOUNT/file.bin" >/dev/null
  hung=$?
  [ "$hung" -eq 124 ] || { echo "stat of the hung mount ended with $hung, not by its time limit" >&2; exit 12; }
fi
case "$2" in
  answering)
    # Started answering until the command stops the daemon itself; then a name not looked up
    # before (the kernel keeps what it was told a while) hangs.
    kill -STOP "$NETCARRY_HUNG_DAEMON"
    # The stop reaches each of the daemon's threads in its own time; on a loaded machine one may
    # still take a request just after kill returns.
    for _ in $(seq 200); do
      running=$(cat /proc/"$NETCARRY_HUNG_DAEMON"/task/*/stat 2>/dev/null | awk '$3 != "T" && $3 != "t"' | wc -l)
      [ "$running" -eq 0 ] && break
      sleep 0.01
    done
    timeout -k 1 2 stat "$NETCARRY_HUNG_MOUNT/sub" >/dev/null 2>&1
    [ $? -eq 124 ] || { echo "stat after kill -STOP did not hang" >&2; exit 13; }
    exit 0 ;;
  wait) touch "$1/waiting"; read -r _ <"$1/never" ;;
  *) exit "$2" ;;
esac
INSIDE
mkfifo "$here/never"

after_checks() {
  local what="$1" daemon mount
  daemon=$(cat "$here/daemon" 2>/dev/null) || { fail "$what: the command never ran"; return; }
  mount=$(cat "$here/mount")
  kill -0 "$daemon" 2>/dev/null && fail "$what: daemon $daemon still runs"
  [ -e "$(dirname "$mount")" ] && fail "$what: the fixture's folder $(dirname "$mount") stayed"
  grep -qF " ${mount// /\\040} " /proc/self/mountinfo && fail "$what: the mount shows outside"
  rm -f "$here/daemon" "$here/mount" "$here/waiting"
}

for expected in 0 3; do
  "$fixture" bash "$here/inside.sh" "$here" "$expected"
  status=$?
  [ "$status" -eq 77 ] && exit 77
  [ "$status" -eq "$expected" ] || fail "command status $expected came back as $status"
  after_checks "status $expected"
done

# Started answering, stopped by the command itself.
"$fixture" --answering bash "$here/inside.sh" "$here" answering
status=$?
[ "$status" -eq 0 ] || fail "answering: the command ended with $status"
after_checks "answering"

# Told to end while the command waits beside the hung mount.
expect_ends_on_sigterm "$here/waiting" "$fixture" bash "$here/inside.sh" "$here" wait
after_checks "SIGTERM"

# Where bindfs is missing, the fixture says so and is skipped, without running the command.
expect_skip_without bindfs "$here/bin" "$fixture" unshare id

[ "$failures" -eq 0 ]
