# What the fixtures' self-checks share; sourced, not run. The checks around a fixture and the
# commands they run inside it both use it (inside, through NETCARRY_SELFTEST_COMMON).
. "${BASH_SOURCE[0]%/*}/../FixtureCommon.sh"
export NETCARRY_SELFTEST_COMMON="${BASH_SOURCE[0]}"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# scratch_folder: `here`, a fresh folder for the check's files, removed at its end.
scratch_folder() {
  here=$(mktemp -d) || exit 1
  trap 'rm -rf "$here"' EXIT
}

# after_checks WHAT: nothing of the fixture's last run stays. Its command wrote the pids of the
# fixture's processes to $here/pids, the process groups to $here/groups, the fixture's folder to
# $here/root.
after_checks() {
  local group
  expect_ended "$1" $(cat "$here/pids" 2>/dev/null)
  for group in $(cat "$here/groups" 2>/dev/null); do
    group_runs "$group" && fail "$1: the process group $group still runs"
  done
  [ -s "$here/root" ] || fail "$1: the command never ran"
  [ -e "$(cat "$here/root")" ] && fail "$1: the fixture's folder stayed"
  rm -f "$here/pids" "$here/groups" "$here/root" "$here/ready"
}

# expect_ended WHAT PID...: none of the processes runs any more.
expect_ended() {
  local what="$1" pid
  shift
  for pid in "$@"; do
    process_runs "$pid" && fail "$what: process $pid still runs"
  done
}

# expect_ends_on_sigterm READY FIXTURE ARGUMENT...: runs the fixture, whose command creates the
# file READY and then waits, tells the fixture to end once READY is there, and checks that it
# ends as told (status 143).
expect_ends_on_sigterm() {
  local ready="$1" pid status
  shift
  "$@" &
  pid=$!
  poll_until "$pid" test -e "$ready" || fail "SIGTERM: the waiting command never got there"
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 143 ] || fail "after SIGTERM the fixture ended with $status, not 143"
}

# expect_skip_without TOOL FOLDER FIXTURE KEPT...: with a PATH holding only the KEPT tools (links
# in FOLDER), the fixture skips naming TOOL, and its command never runs.
expect_skip_without() {
  local tool="$1" folder="$2" fixture="$3" kept message status
  shift 3
  mkdir -p "$folder"
  for kept in "$@"; do ln -sf "$(command -v "$kept")" "$folder/$kept"; done
  message=$(PATH="$folder" "$BASH" "$fixture" touch "$folder/ran" 2>&1)
  status=$?
  [ "$status" -eq 77 ] || fail "without $tool the fixture ended with $status, not 77"
  [[ "$message" == *"$tool"*"not installed"* ]] || fail "without $tool it said: $message"
  [ -e "$folder/ran" ] && fail "without $tool the command ran"
}
