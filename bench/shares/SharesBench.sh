#!/usr/bin/env bash
# Reading a file from a real share behind a link with latency: the baselines Netcarry's ways of
# reading are held against. A private smbd and a private sshd with an sshfs mount, each behind
# the delaying relay at D ms each way, in one run; figures in MB/s (10^6 bytes a second), side by
# side. It prints what it cannot measure here and never fails.
#
#   SharesBench.sh SUPPORT_FOLDER [EXTRA_SMB_COMMAND...]
#
# NETCARRY_BENCH_MIB sets the file's size (256 MiB unless told). Each EXTRA_SMB_COMMAND runs
# beside the smbd for each D with NETCARRY_BENCH_FILE (the file's name in "public") and
# NETCARRY_BENCH_RESULTS (a file to add "D<TAB>column<TAB>MB/s" lines to) in its environment.
set -u
support="$1"
shift
extra="$*" # the extra commands: paths without spaces
mib="${NETCARRY_BENCH_MIB:-256}"
results=$(mktemp "${TMPDIR:-/tmp}/netcarry-shares-bench-XXXXXX") || exit 0
trap 'rm -f "$results"' EXIT
export NETCARRY_BENCH_RESULTS="$results" NETCARRY_BENCH_MIB="$mib"

# rate SECONDS_START SECONDS_END: MB/s of the file's size.
cat >"$results.lib" <<'LIB'
mb_per_s() { awk -v b="$((NETCARRY_BENCH_MIB * 1024 * 1024))" -v s="$1" -v e="$2" 'BEGIN { printf "%.1f", b / 1e6 / (e - s) }'; }
# measure D COLUMN COMMAND...: runs the command once, adds its rate (or "-" where it failed).
measure() {
  local d="$1" column="$2" start end
  shift 2
  start=$(date +%s.%N)
  if "$@" >/dev/null 2>"$NETCARRY_BENCH_RESULTS.err"; then
    end=$(date +%s.%N)
    printf '%s\t%s\t%s\n' "$d" "$column" "$(mb_per_s "$start" "$end")" >>"$NETCARRY_BENCH_RESULTS"
  else
    printf '%s\t%s\t%s\n' "$d" "$column" "failed" >>"$NETCARRY_BENCH_RESULTS"
    sed 's/^/  /' "$NETCARRY_BENCH_RESULTS.err" >&2
  fi
}
LIB
export NETCARRY_BENCH_LIB="$results.lib"

# Beside the smbd: smbclient get and cat through a smbnetfs mount, each through a relay per D.
cat >"$results.smb" <<'SMB'
set -u
. "$NETCARRY_BENCH_LIB"
support="$1"
extra="$2"
file=bench.bin
head -c $((NETCARRY_BENCH_MIB * 1024 * 1024)) /dev/urandom >"$NETCARRY_SMB_PUBLIC_DIR/$file"
chmod 644 "$NETCARRY_SMB_PUBLIC_DIR/$file"
for d in 0 5 25; do
  exec 4< <(exec python3 "$support/DelayRelay.py" --listen 127.0.0.78:445 --target 127.0.0.77:445 --delay "$d")
  relay=$!
  read -r _ <&4
  exec 4<&-
  measure "$d" "smbclient get" smbclient //127.0.0.78/public -N -c "get $file /dev/null"
  # As a copy is made: into a file, on the disk at the end (the job syncs its target too).
  copy=$(mktemp "${TMPDIR:-/tmp}/netcarry-smbclient-XXXXXX")
  measure "$d" "smbclient to disk" sh -c "smbclient //127.0.0.78/public -N -c 'get $file $copy' && sync --data '$copy'"
  rm -f "$copy"
  if command -v smbnetfs >/dev/null && [ -c /dev/fuse ]; then
    mount_dir=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-smbnetfs-XXXXXX")
    smbnetfs -f "$mount_dir" >/dev/null 2>&1 </dev/null &
    daemon=$!
    for _ in $(seq 250); do
      grep -qF " $mount_dir " /proc/self/mountinfo && break
      sleep 0.02
    done
    measure "$d" "smbnetfs cat" cat "$mount_dir/127.0.0.78/public/$file"
    umount "$mount_dir" 2>/dev/null || umount -l "$mount_dir"
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
    rmdir "$mount_dir"
  else
    printf '%s\t%s\t%s\n' "$d" "smbnetfs cat" "no smbnetfs" >>"$NETCARRY_BENCH_RESULTS"
  fi
  for command in $extra; do
    NETCARRY_BENCH_FILE="$file" NETCARRY_BENCH_SERVER=127.0.0.78 NETCARRY_BENCH_DELAY="$d" "$command"
  done
  kill "$relay"
  wait "$relay" 2>/dev/null
done
SMB

# Beside the sshfs mount, through the relay at D: cat and dd bs=1M, each of a file of its own so
# that neither finds the other's pages in the cache.
cat >"$results.sshfs" <<'SSHFS'
set -u
. "$NETCARRY_BENCH_LIB"
d="$1"
for name in cat dd; do
  head -c $((NETCARRY_BENCH_MIB * 1024 * 1024)) /dev/urandom >"$NETCARRY_SSHFS_SOURCE/$name.bin"
done
measure "$d" "sshfs cat" cat "$NETCARRY_SSHFS_MOUNT/cat.bin"
measure "$d" "sshfs dd bs=1M" dd if="$NETCARRY_SSHFS_MOUNT/dd.bin" of=/dev/null bs=1M
SSHFS

echo "shares: reading a ${mib} MiB file through a relay that holds every chunk D ms each way (MB/s)"
"$support/PrivateSmbd.sh" unshare --mount --propagation private bash "$results.smb" "$support" "$extra"
[ $? -eq 77 ] && echo "shares: no private smbd here, its columns stay empty"
for d in 0 5 25 50; do
  "$support/PrivateSshfs.sh" --delay "$d" bash "$results.sshfs" "$d"
  [ $? -eq 77 ] && { echo "shares: no private sshfs here, its columns stay empty"; break; }
done

# The table: a row per D, a column per way, in the order the figures came.
awk -F '\t' '
  { if (!($2 in seen)) { seen[$2] = 1; columns[++n] = $2 }
    if (!($1 in rows)) { rows[$1] = 1; order[++m] = $1 }
    value[$1, $2] = $3 }
  END {
    printf "%-6s", "D ms"; for (i = 1; i <= n; i++) printf " | %16s", columns[i]; print ""
    for (j = 1; j <= m; j++) {
      printf "%-6s", order[j]
      for (i = 1; i <= n; i++) printf " | %16s", ((order[j], columns[i]) in value) ? value[order[j], columns[i]] : "-"
      print ""
    }
  }' "$results"
rm -f "$results".*
exit 0
