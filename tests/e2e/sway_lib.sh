# Headless sway for the Wayland tests (sourced after input_lib.sh, not run): two outputs side
# by side, 1920 x 1080 and 1280 x 720, so the output layout is 3200 x 1080. sway refuses to run
# as root: then everything on the Wayland side runs as nobody, through "${as_user[@]}".

for tool in sway swaymsg setpriv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done

LAYOUT_W=3200
LAYOUT_H=1080

# start_sway [CONFIG LINE]...: starts sway with these lines added to its configuration and
# waits until it takes clients; then SWAYSOCK is set and "${client_env[@]}" runs a client.
start_sway() {
  start_user_session
  local base_env=("${user_env[@]}")
  {
    echo "output HEADLESS-1 resolution 1920x1080 position 0 0"
    echo "output HEADLESS-2 resolution 1280x720 position 1920 0"
    echo "xwayland disable"
    echo "default_border none"
    echo "focus_follows_mouse no"
    printf '%s\n' "$@"
  } >"$work/sway.conf"
  chmod 644 "$work/sway.conf"

  "${as_user[@]}" "${base_env[@]}" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  pids+=($!)
  sway_ready() { compgen -G "$runtime/sway-ipc.*.sock" >/dev/null && [[ -S "$runtime/wayland-1" ]]; }
  wait_until 20 sway_ready || fail "sway did not start: $(tail -n 5 "$work/sway.log")"
  export SWAYSOCK
  SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n1)
  client_env=("${as_user[@]}" "${base_env[@]}" WAYLAND_DISPLAY=wayland-1 XDG_SESSION_TYPE=wayland)
}

# The JSON object of the window with this app id, or nothing.
window() { swaymsg -t get_tree -r | jq -c --arg id "$1" '.. | objects | select(.app_id? == $id)'; }
window_up() { [[ -n "$(window "$1")" ]]; }
