#!/usr/bin/env bash
# The Wayland backend's own tests (zeltrak_input_wayland_test) as a client of headless sway
# with two outputs: the offered managers, the output layout as the screen, the position
# answered after moves.
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

program="$ZELTRAK_BIN/zeltrak_input_wayland_test"
[[ -x "$program" ]] || fail "$program is not built"
start_sway
"${client_env[@]}" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$program" --gtest_brief=1
