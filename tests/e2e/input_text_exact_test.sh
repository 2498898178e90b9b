#!/usr/bin/env bash
# Typed text, end to end, exactly: more characters than the keymap has spare key codes, and
# text messages in quick succession, reach xev (plain Xlib) and a Qt window each as sent, every
# character once and in order; after zeltrak ends no key code is left with a character lent.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"

# 40 characters no Xvfb layout has; ASCII, Greek and CJK mixed; ten single characters.
cjk="甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥一二三四五六七八九十百千万亿兆京垓秭"
mixed="Zeltrak αβγ 东南西北 ΔΕΖ: ok? ηθικλ 春夏秋冬 μνξ 1+1=2 ωψχ 龍鳳"
singles=(天 地 玄 黄 宇 宙 洪 荒 日 月)
[[ ${#cjk} -eq 40 ]] || fail "the CJK message has ${#cjk} characters, not 40"

# One round: the three kinds of message, the single characters 5 ms apart. Prints what was sent.
send_round() {
  osc /KEY/TEXT s "$cjk"
  osc /KEY/TEXT s "$mixed"
  local c
  for c in "${singles[@]}"; do
    osc /KEY/TEXT s "$c"
    sleep 0.005
  done
}
round_text="$cjk$mixed$(printf '%s' "${singles[@]}")"

# xev's key presses as text: the bytes of its XmbLookupString lines (UTF-8 in this locale).
xev_text() {
  sed -n 's/^ *XmbLookupString gives [1-9][0-9]* bytes: (\([0-9a-f ]*\)).*/\1/p' "$work/xev.log" |
    while read -ra bytes; do printf '\\x%s' "${bytes[@]}"; done | xargs -0 printf '%b'
}
qt_text() { cat "$work/qt.txt" 2>/dev/null || true; }

# Five rounds into the receiver that has the focus; READ prints what it received so far.
check_receiver() {
  local name=$1 read=$2 expected='' round
  for round in 1 2 3 4 5; do
    send_round
    expected+=$round_text
    wait_until 30 eval '[[ "$('"$read"')" == "$expected" ]]' || true
    check "$name, round $round: every character once, in order" "$expected" "$($read)"
  done
}

start_display
keymap_before=$(xmodmap -pke)
start_zeltrak

# xev, right of zeltrak's window, with the keyboard focus.
LC_ALL=C.UTF-8 stdbuf -oL xev -geometry 1400x1000+450+0 -event keyboard >"$work/xev.log" 2>&1 &
pids+=($!)
xev_window() { xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -n1; }
wait_until 10 eval '[[ -n "$(xev_window)" ]]' || fail "xev's window did not show"
xdotool windowfocus --sync "$(xev_window)" || fail "cannot give xev the focus"
check_receiver "xev" xev_text
kill "${pids[-1]}"

# A Qt window, the same way.
g++ -std=c++20 -O1 -fPIC -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/qt_text_client.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets) -o "$work/qt_text_client" || fail "cannot build the Qt client"
QT_QPA_PLATFORM=xcb "$work/qt_text_client" 450 0 1400 1000 250 "$work/qt.txt" >"$work/qt.log" 2>&1 &
pids+=($!)
wait_until 20 grep -q READY "$work/qt.log" || fail "the Qt client did not come up: $(tail -n 3 "$work/qt.log")"
qt_window() { xdotool search --onlyvisible --name '^qt_text_client$' 2>/dev/null | head -n1; }
wait_until 10 eval '[[ -n "$(qt_window)" ]]' || fail "the Qt client's window did not show"
xdotool windowfocus --sync "$(qt_window)" || fail "cannot give the Qt client the focus"
check_receiver "Qt window" qt_text

stop_zeltrak
check "no key code stays lent after zeltrak ends" "$keymap_before" "$(xmodmap -pke)"
check "nothing said left out" "" "$(grep "left out" "$work/zeltrak.log" || true)"

finish
