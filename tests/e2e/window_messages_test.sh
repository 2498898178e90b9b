#!/usr/bin/env bash
# What the window says when listening fails or Set Port is given no port number, read as a
# screen reader reads it: the Port line never shows a port that is not bound, the error box and
# one line on standard error name the address and port, a refused entry is named and the
# listener stays; English by default, German for German-speaking users. A real second program
# (oscdump) holds the port.
source "$(dirname "$0")/window_lib.sh"

start_display
start_session_bus
OSC_PORT=7311
oscdump "$OSC_PORT" >/dev/null 2>&1 &
pids+=($!)
wait_until 10 udp_port_bound || fail "oscdump does not hold UDP $OSC_PORT"
free_port=7312

# language | the Port line while nothing is bound | the error box at start (lines joined by \r\n)
while IFS='|' read -r lang not_bound box; do
  echo "--- LANG=$lang"
  LANG=$lang LC_ALL='' LC_MESSAGES='' LANGUAGE='' "$ZELTRAK_BIN/zeltrak" --port "$OSC_PORT" \
    >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
  ZELTRAK_PID=$!
  box_shown() { [[ -n "$(error_box_text)" ]]; }
  wait_until 20 box_shown || fail "no error box at start ($lang)"
  check "$lang: the error box names the address and port" "$box" "$(error_box_text)"
  close_error_box
  check "$lang: the Port line says nothing is bound" "$not_bound" "$(status_value 'Port:')"
  check "$lang: one line on standard error names the address and port" \
    "zeltrak: ${box//\\r\\n/ }" "$(grep -F "$OSC_PORT" "$work/zeltrak.log" || true)"
  check "$lang: only oscdump holds the port" oscdump \
    "$(ss -Hulnp "sport = :$OSC_PORT" | grep -o '(("[^"]*"' | tr -d '("' | sort -u | tr '\n' ' ' | xargs)"
  if [[ $lang == en_US.UTF-8 ]]; then
    ZELTRAK_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak$' | head -n 1)
    set_port "$free_port"
    wait_until 10 bash -c "[[ -n \"\$(ss -Hlun 'sport = :$free_port')\" ]]" || fail "Set Port $free_port"
    check "the Port line shows the port bound" "$free_port" "$(status_value 'Port:')"
    # Not a port number: said so, with the text; the listener stays where it was.
    for typed in 7000Ab 70000; do
      set_port "$typed"
      wait_until 10 box_shown || fail "no error box for '$typed'"
      case $typed in
        7000Ab) expected='"7000Ab" is not a port number: not a whole number. The listener stays as it is.' ;;
        70000) expected='70000 is not a port number: ports go from 0 to 65535. The listener stays as it is.' ;;
      esac
      check "Set Port '$typed' is refused in the window" "$expected" "$(error_box_text)"
      close_error_box
      check "after '$typed' the Port line still shows $free_port" "$free_port" "$(status_value 'Port:')"
      check "after '$typed' the listener is still on $free_port" yes \
        "$([[ -n "$(ss -Hlun "sport = :$free_port")" ]] && echo yes || echo no)"
    done
  fi
  stop_window
done <<'CASES'
en_US.UTF-8|not bound|Cannot listen on UDP port 7311 of every address (0.0.0.0):\r\nCould not bind socket. Address and port are already in use.
de_DE.UTF-8|nicht gebunden|UDP-Port 7311 auf allen Adressen (0.0.0.0) kann nicht geöffnet werden:\r\nSocket konnte nicht gebunden werden. Adresse und Port werden bereits benutzt.
CASES

finish
