# Shared by the scripts that need an X display of their own (sourced, not
# run): the Linux benches, and through tools/wine-session.sh the Wine tests
# and bench.

# Starts Xvfb on a free display (it writes the number to fd 3) and exports
# DISPLAY. Sets xvfb_pid for the caller's clean-up.
# Usage: x_session_xvfb WORK_DIR GEOMETRY   (e.g. 1024x768x24)
x_session_xvfb() {
  local work=$1 geometry=$2
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}

# A runtime folder and a home of the run's own under WORK_DIR, so that no
# setting of the caller's desktop reaches the programs, and Qt on X11 whatever
# session the caller runs in. Usage: x_session_private_home WORK_DIR
x_session_private_home() {
  export XDG_RUNTIME_DIR=$1/runtime HOME=$1/home
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
