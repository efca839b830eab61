# Sourced by the tests that run the program on a real X server (Xvfb, no window manager), after
# `set -euo pipefail`; its arguments are further tools the test needs. Skips the test (status 77)
# where a tool is missing; starts Xvfb on a free display and points DISPLAY at it; makes a work
# folder `$work` with a throw-away XDG_CONFIG_HOME and XDG_RUNTIME_DIR. On exit it kills exactly
# the processes listed in `pids` (Xvfb is the first) and removes the folder.
for tool in Xvfb xdotool "$@"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls the command until it succeeds, at most $1 tenths of a second.
poll() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display and writes its number to the descriptor given. Without -noreset the
# server resets itself each time its last client leaves, and a client that connects meanwhile
# (the program's next start, right after xdotool or the previous run has ended) is refused.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
poll 100 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
