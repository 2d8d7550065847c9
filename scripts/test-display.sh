# Sourced by the test scripts: a private Xvfb display for a whole run, and the
# check whether this machine can run 32-bit code at all.

start_test_display() {
  if [ -n "${TAV_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  local number
  number=$(mktemp)
  # Xvfb takes the first free display number itself and writes it once it
  # accepts clients (-displayfd), so runs at once never share a display.
  # -noreset: the server would reset whenever its last client leaves,
  # refusing new clients for that moment.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  tav_xvfb_pid=$!
  until [ -s "$number" ] && [ -z "$(tail -c1 "$number")" ]; do
    if ! kill -0 "$tav_xvfb_pid" 2>/dev/null; then
      echo "test-display: Xvfb ended before it took a display" >&2
      rm -f "$number"
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$number")"
  rm -f "$number"
}

stop_test_display() {
  [ -n "${tav_xvfb_pid:-}" ] && kill "$tav_xvfb_pid" 2>/dev/null || true
}

# Some virtual machines run 64-bit user code only; 32-bit Wine fails there.
i386_runs() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
