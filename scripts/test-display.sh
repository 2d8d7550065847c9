# Sourced by the test scripts: a private Xvfb display for a whole run, and the
# check whether this machine can run 32-bit code at all.

start_test_display() {
  if [ -n "${TAV_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # -noreset: the server would reset whenever its last client leaves, refusing
  # new clients for that moment.
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  tav_xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "test-display: Xvfb did not start on $DISPLAY" >&2
  return 1
}

stop_test_display() {
  [ -n "${tav_xvfb_pid:-}" ] && kill "$tav_xvfb_pid" 2>/dev/null || true
}

# Some virtual machines run 64-bit user code only; 32-bit Wine fails there.
i386_runs() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
