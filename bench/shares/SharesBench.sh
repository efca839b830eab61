#!/usr/bin/env bash
# Reading a file from a real share behind a link with latency: the baselines Netcarry's ways of
# reading are held against. A private smbd and a private sshd with an sshfs mount, each behind
# the delaying relay at D ms each way, in one run; figures in MB/s (10^6 bytes a second), side by
# side. It prints what it cannot measure here and never fails.
#
#   SharesBench.sh SUPPORT_FOLDER [EXTRA_SMB_COMMAND [COPY_BENCH]]
#
# COPY_BENCH (share_copy_bench) adds Netcarry's own columns beside each mount's baselines: a job
# copying the file the way it copied every source before ("netcarry sendfile", the kernel's copy)
# and the way it chooses for the mount ("netcarry chosen", with the reads in flight it ended with),
# and at D = 5 a row of a speed limit held on the share against the same limit on a local file.
#
# NETCARRY_BENCH_MIB sets the file's size (256 MiB unless told). EXTRA_SMB_COMMAND, where given,
# runs beside the smbd for each D with NETCARRY_BENCH_FILE (the file's name in "public") and
# NETCARRY_BENCH_RESULTS (a file to add "D<TAB>column<TAB>MB/s" lines to) in its environment.
set -u
support="$1"
extra="${2:-}"
copy_bench="${3:-}"
mib="${NETCARRY_BENCH_MIB:-256}"
results=$(mktemp "${TMPDIR:-/tmp}/netcarry-shares-bench-XXXXXX") || exit 0
trap 'rm -f "$results" "$results".*' EXIT
export NETCARRY_BENCH_RESULTS="$results" NETCARRY_BENCH_MIB="$mib" NETCARRY_COPY_BENCH="$copy_bench"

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
# copy D COLUMN SOURCE [OPTION...]: a job copies SOURCE; adds its rate with the way it took (and
# the reads in flight it ended with).
copy() {
  local d="$1" column="$2" source="$3" target line
  shift 3
  [ -n "$NETCARRY_COPY_BENCH" ] || return 0
  target=$(mktemp "${TMPDIR:-/tmp}/netcarry-shares-copy-XXXXXX")
  if line=$("$NETCARRY_COPY_BENCH" "$source" "$target" "$@" 2>"$NETCARRY_BENCH_RESULTS.err"); then
    printf '%s\t%s\t%s\n' "$d" "$column" "$(echo "$line" | awk -F '\t' '{ print $1 " (" $2 ($3 > 0 ? " x" $3 : "") ($4 != "" ? ", " $4 " of the limit" : "") ")" }')" >>"$NETCARRY_BENCH_RESULTS"
  else
    printf '%s\t%s\t%s\n' "$d" "$column" "failed" >>"$NETCARRY_BENCH_RESULTS"
    sed 's/^/  /' "$NETCARRY_BENCH_RESULTS.err" >&2
  fi
  rm -f "$target"
}
# fresh NAME FOLDER: a file of its own for each way, so that none finds another's pages cached.
fresh() {
  head -c $((NETCARRY_BENCH_MIB * 1024 * 1024)) /dev/urandom >"$2/$1"
  chmod 644 "$2/$1"
}
# ways D SHARE MOUNT BEHIND: cat, dd bs=1M and a job's two ways through MOUNT, each of a file of its
# own made in BEHIND, the folder the share serves.
ways() {
  local d="$1" share="$2" mount="$3" behind="$4" name
  for name in cat dd sendfile chosen; do fresh "$share-$name.bin" "$behind"; done
  measure "$d" "$share cat" cat "$mount/$share-cat.bin"
  measure "$d" "$share dd bs=1M" dd if="$mount/$share-dd.bin" of=/dev/null bs=1M
  copy "$d" "$share netcarry sendfile" "$mount/$share-sendfile.bin" --kernel
  copy "$d" "$share netcarry chosen" "$mount/$share-chosen.bin"
}
LIB
export NETCARRY_BENCH_LIB="$results.lib"

# Beside the smbd, through a relay per D: the protocol itself (smbclient, the job reading smb://)
# and a smbnetfs mount.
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
  # The protocol without a mount: smbclient into nothing and into a file on the disk (a copy is
  # made so: the job syncs its target too), and the job reading smb:// itself.
  measure "$d" "smb:// smbclient get" smbclient //127.0.0.78/public -N -c "get $file /dev/null"
  copy_file=$(mktemp "${TMPDIR:-/tmp}/netcarry-smbclient-XXXXXX")
  measure "$d" "smb:// smbclient to disk" sh -c \
    "smbclient //127.0.0.78/public -N -c 'get $file $copy_file' && sync --data '$copy_file'"
  rm -f "$copy_file"
  copy "$d" "smb:// netcarry chosen" "smb://127.0.0.78/public/$file"
  if [ "$d" = 5 ]; then
    copy "limit" "smb:// netcarry chosen" "smb://127.0.0.78/public/$file" --limit $((8 * 1024 * 1024)) --seconds 12
  fi
  if command -v smbnetfs >/dev/null && [ -c /dev/fuse ]; then
    mount_dir=$(mktemp -d "${TMPDIR:-/tmp}/netcarry-smbnetfs-XXXXXX")
    smbnetfs -f "$mount_dir" >/dev/null 2>&1 </dev/null &
    daemon=$!
    for _ in $(seq 250); do
      grep -qF " $mount_dir " /proc/self/mountinfo && break
      sleep 0.02
    done
    ways "$d" smbnetfs "$mount_dir/127.0.0.78/public" "$NETCARRY_SMB_PUBLIC_DIR"
    rm -f "$NETCARRY_SMB_PUBLIC_DIR"/smbnetfs-*.bin
    umount "$mount_dir" 2>/dev/null || umount -l "$mount_dir"
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
    rmdir "$mount_dir"
  else
    printf '%s\t%s\t%s\n' "$d" "smbnetfs cat" "no smbnetfs" >>"$NETCARRY_BENCH_RESULTS"
  fi
  if [ -n "$extra" ]; then
    NETCARRY_BENCH_FILE="$file" NETCARRY_BENCH_SERVER=127.0.0.78 NETCARRY_BENCH_DELAY="$d" "$extra"
  fi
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
ways "$d" sshfs "$NETCARRY_SSHFS_MOUNT" "$NETCARRY_SSHFS_SOURCE"
if [ "$d" = 5 ]; then
  # A limit of 8 MiB/s, held for 12 seconds on the share and on a local file (of the page cache).
  limit=$((8 * 1024 * 1024))
  copy "limit" "sshfs netcarry chosen" "$NETCARRY_SSHFS_MOUNT/sshfs-dd.bin" --limit "$limit" --seconds 12
  fresh local.bin "${TMPDIR:-/tmp}"
  copy "limit" "local netcarry chosen" "${TMPDIR:-/tmp}/local.bin" --limit "$limit" --seconds 12
  rm -f "${TMPDIR:-/tmp}/local.bin"
fi
SSHFS

echo "shares: reading a ${mib} MiB file through a relay that holds every chunk D ms each way (MB/s)"
"$support/PrivateSmbd.sh" unshare --mount --propagation private bash "$results.smb" "$support" "$extra"
[ $? -eq 77 ] && echo "shares: no private smbd here, its columns stay empty"
for d in 0 5 25 50; do
  "$support/PrivateSshfs.sh" --delay "$d" bash "$results.sshfs" "$d"
  [ $? -eq 77 ] && { echo "shares: no private sshfs here, its columns stay empty"; break; }
done

# The table: a row per file system and D, a column per way (the first word of a column's name is
# the file system), with Netcarry's chosen way against cat and dd beside them.
awk -F '\t' '
  { split($2, words, " "); fs = words[1]; way = substr($2, length(fs) + 2)
    if (!(way in seen)) { seen[way] = 1; ways[++n] = way }
    if (!((fs, $1) in rows)) { rows[fs, $1] = 1; rowfs[++m] = fs; rowd[m] = $1 }
    value[fs, $1, way] = $3 }
  function ratio(a, b) { return (a + 0 > 0 && b + 0 > 0) ? sprintf("%.2f", a / b) : "-" }
  END {
    printf "| share | D ms"; for (i = 1; i <= n; i++) printf " | %s", ways[i]
    print " | chosen / cat | chosen / dd |"
    printf "|---|---"; for (i = 1; i <= n + 2; i++) printf "|---"; print "|"
    for (j = 1; j <= m; j++) {
      f = rowfs[j]; d = rowd[j]
      printf "| %s | %s", f, d
      for (i = 1; i <= n; i++) printf " | %s", ((f, d, ways[i]) in value) ? value[f, d, ways[i]] : ""
      c = value[f, d, "netcarry chosen"]
      printf " | %s | %s |\n", ratio(c, value[f, d, "cat"]), ratio(c, value[f, d, "dd bs=1M"])
    }
  }' "$results"
rm -f "$results".*
exit 0
