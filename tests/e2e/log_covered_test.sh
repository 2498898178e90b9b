#!/usr/bin/env bash
# The monitor log's text area on a real X display: while another window covers it wholly, a
# take of new lines lays out and draws nothing; once uncovered it shows the end. The case lives
# among the window's unit tests and needs X11, so it runs here under Xvfb.
source "$(dirname "$0")/input_lib.sh"
[[ -x "$ZELTRAK_BIN/zeltrak_ui_tests" ]] || fail "$ZELTRAK_BIN/zeltrak_ui_tests is not built"

start_display
out=$(QT_QPA_PLATFORM=xcb "$ZELTRAK_BIN/zeltrak_ui_tests" \
  --gtest_filter='LogTextAreaOnX11.*' --gtest_brief=0 2>&1) || true
echo "$out" | grep -E '^\[ +(OK|FAILED|SKIPPED) +\]|Failure|Expected|Which is|actual' || true
check "the covered-area case ran on X11 and passed" 1 \
  "$(echo "$out" | grep -cE '^\[ +OK +\] LogTextAreaOnX11\.ACoveredAreaDrawsNothingUntilUncovered')"

finish
