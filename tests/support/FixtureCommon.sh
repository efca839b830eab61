# What the fixtures that run a command beside servers of their own share; sourced, not run.
# A fixture sets `command_pid` through run_command and ends it in its cleanup with end_command.

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

# Whether the process runs. An ended process whose parent is gone may stay a zombie (a
# container's first process need not reap), and kill -0 would count it.
process_runs() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1)
  [ -n "$state" ] && [ "$state" != Z ]
}

# Whether a process of the group runs, zombies not counted.
group_runs() {
  ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

group_ended() {
  ! group_runs "$1"
}

# poll_until PID COMMAND...: runs the command every 20 ms until it succeeds (0), for at most 10
# seconds, or until process PID ends (1; an empty PID watches nothing).
poll_until() {
  local watched="$1" _
  shift
  for _ in $(seq 500); do
    "$@" && return 0
    [ -z "$watched" ] || process_runs "$watched" || return 1
    sleep 0.02
  done
  return 1
}

# Whether `folder` is a mount point in this mount namespace.
mounted_at() {
  grep -qF " ${1// /\\040} " /proc/self/mountinfo
}

# Whether something listens on HOST:PORT.
listens() {
  (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null
}

# The fixture's EXIT trap (its cleanup) also runs when it is told to end.
end_on_signals() {
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
}

# start_relay TARGET DELAY [LISTEN]: DelayRelay.py in front of TARGET (HOST:PORT); sets `relay`
# to its pid and `relay_port` to the port it listens on.
start_relay() {
  exec 4< <(exec python3 "${BASH_SOURCE[0]%/*}/DelayRelay.py" --target "$1" --delay "$2" \
    --listen "${3:-127.0.0.1:0}")
  relay=$!
  read -r relay_port <&4 || skip "the relay could not start"
  exec 4<&-
}

# run_command COMMAND...: runs it in a process group of its own, so that ending the group ends
# what it started too, and exits with its status.
run_command() {
  local status
  setsid "$@" &
  command_pid=$!
  wait "$command_pid"
  status=$?
  command_pid=""
  exit "$status"
}

# In a cleanup: the command's group ended and the command waited for.
end_command() {
  if [ -n "${command_pid:-}" ]; then
    kill -TERM -- "-$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
  fi
}

# end_processes PID...: each (empty ones left out) ended with SIGTERM and waited for.
end_processes() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
