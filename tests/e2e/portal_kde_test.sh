#!/usr/bin/env bash
# The portal backend on KDE Plasma's compositor, headless: KWin with a virtual 1280 x 720
# output, xdg-desktop-portal with KDE's backend (which grants remote input without a dialog),
# PipeWire for the shared monitor, and wev fullscreen, printing what reaches its surface.
# zeltrak --cursor-control must choose the portal by itself.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/wev_lib.sh"
source "$(dirname "$0")/portal_lib.sh"

for tool in kwin_wayland wev oscsend /usr/libexec/xdg-desktop-portal \
  /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done
[[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"

start_user_session
# The installed kwin_wayland carries a file capability that containers refuse ("Operation not
# permitted"); a copy without it runs, under the same name, which KWin's services go by.
mkdir "$work/bin"
cp /usr/bin/kwin_wayland "$work/bin/kwin_wayland"
# wev fills the output, so a position on the output is the same position on its surface, and
# keeps the keyboard: no other window (zeltrak's, the portal's notices) takes the focus.
mkdir -p "$work/home/.config"
cat >"$work/home/.config/kwinrulesrc" <<'RULES'
[General]
count=2
rules=1,2

[1]
Description=wev fills the output and takes the focus
fullscreen=true
fullscreenrule=2
acceptfocus=true
acceptfocusrule=2
wmclass=wev
wmclassmatch=1

[2]
Description=no other window takes the focus
acceptfocus=false
acceptfocusrule=2
wmclassmatch=0
RULES
[[ $(id -u) -eq 0 ]] && chown -R 65534:65534 "$work/home/.config"

session=(WAYLAND_DISPLAY=wayland-1 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE)
# KDE's portal backend is a Qt program, which must use Wayland (KWin itself must not be told).
start_bus "${session[@]}" QT_QPA_PLATFORM=wayland NO_AT_BRIDGE=1
"${as_user[@]}" "${user_env[@]}" "$work/bin/kwin_wayland" --virtual --no-lockscreen \
  --socket wayland-1 --width 1280 --height 720 >"$work/kwin.log" 2>&1 &
pids+=($!)
kwin_up() { [[ -S "$runtime/wayland-1" ]]; }
wait_until 20 kwin_up || fail "KWin did not start: $(tail -n 5 "$work/kwin.log")"
start_pipewire

start_desktop_zeltrak "${session[@]}"
wait_until 60 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
check_portal_chosen

"${as_user[@]}" "${user_env[@]}" "${session[@]}" stdbuf -oL wev >"$work/wev.log" 2>&1 &
pids+=($!)
wev_focused() { grep -q 'wl_keyboard\] enter' "$work/wev.log"; }
wait_until 20 wev_focused || fail "wev did not get the keyboard: $(tail -n 5 "$work/wev.log")"

check_portal_input

finish
