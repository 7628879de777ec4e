# SPDX-License-Identifier: MIT
# A window under Xvfb with openbox, for the run script, the screenshot and the end-to-end tests.
# Source it; needs $work.

start_x_session() {
  local try log
  for try in 1 2 3; do
    start_x_server_and_window_manager && return 0
    # Say why, so that a run that needed a second try still shows what went wrong the first time.
    echo "the X session did not start (try $try of 3)" >&2
    for log in "$work/xvfb.log" "$work/openbox.log"; do
      [ -s "$log" ] && { echo "--- $log" >&2; head -c 2000 "$log" >&2; }
    done
    end_x_server_and_window_manager
  done
  return 1
}

start_x_server_and_window_manager() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_while_running "$xvfb_pid" Xvfb test -s "$work/display" || return 1
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  wait_while_running "$openbox_pid" openbox window_manager_running
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Waits for a condition as long as a loaded machine may need (60 s), but gives up at once when the
# process that is to bring it about has ended.
# wait_while_running PID NAME COMMAND...
wait_while_running() {
  local pid=$1 name=$2
  shift 2
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "$name ended" >&2; return 1; }
    sleep 0.1
  done
  echo "$name did not start" >&2
  return 1
}

end_x_server_and_window_manager() {
  kill "${openbox_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  wait "${openbox_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  openbox_pid="" xvfb_pid=""
}

stop_x_session() {
  end_x_server_and_window_manager
  wait 2>/dev/null || true
}

# The commands that close the Orvelane window on this display, and take a picture of the screen
# (screenshot_command GRABBER OUTPUT).
# --onlyvisible: Qt keeps a hidden 1x1 window of the same name. The key goes to the active window
# as typed keys do: sent to the window itself, its release would find the window gone.
# xdotool's search walks every window, and one that goes away meanwhile (a progress box just
# closed) ends it with an X error: the search is tried again.
close_window_command() {
  echo "for _ in 1 2 3 4 5 6 7 8 9 10; do" \
    "DISPLAY=$DISPLAY xdotool search --onlyvisible --name '^Orvelane\$' windowactivate --sync" \
    "2>/dev/null && break; sleep 0.2; done;" \
    "DISPLAY=$DISPLAY xdotool key --clearmodifiers alt+F4"
}
screenshot_command() {
  echo "DISPLAY=$DISPLAY $1 0 $2"
}

# Waits for a visible top-level window with exactly this title and prints its id.
wait_for_window() {
  local title=$1 id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window titled $title" >&2
  return 1
}

# Makes the window the active one with the keyboard focus, as a user's click on it would.
focus_window() {
  local id=$1
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && return 0
    sleep 0.1
  done
  echo "window $id never became active" >&2
  return 1
}

# A window's outer size and place, frame included: WIDTHxHEIGHT+X+Y.
outer_geometry() {
  local id=$1 l t w h fl fr ft fb
  read -r l t < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  read -r w h < <(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
  read -r fl fr ft fb < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((w + fl + fr))x$((h + ft + fb))+$((l - fl))+$((t - ft))"
}

# Double-clicks the middle of a window's caption bar, as a user who wants it maximised would.
double_click_caption() {
  local id=$1 l t w ft
  read -r l t < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  w=$(xwininfo -id "$id" | awk '/Width:/{print $2}')
  ft=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g' | awk '{print $3}')
  xdotool mousemove "$((l + w / 2))" "$((t - ft / 2))" click --repeat 2 --delay 100 1
}

# Waits until the CLIPBOARD selection holds exactly the expected text.
expect_clipboard() {
  local expected=$1 seen=""
  for _ in $(seq 100); do
    seen=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$seen" = "$expected" ] && return 0
    sleep 0.1
  done
  echo "clipboard holds '$seen', expected '$expected'" >&2
  return 1
}

# Waits for a process to end and checks its exit code.
expect_exit() {
  local pid=$1 expected=$2 status=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "process $pid is still running" >&2
    return 1
  fi
  wait "$pid" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "process ended with $status, expected $expected" >&2
    return 1
  fi
}

# Fails the test, showing what the programs under test printed.
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/run*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; head -c 4000 "$log" >&2; }
  done
  exit 1
}
