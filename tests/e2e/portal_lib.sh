# The portal tests' session (sourced after input_lib.sh, not run): private network and mount
# namespaces, a plain user (nobody when run as root) with a private XDG_RUNTIME_DIR and home,
# and a session bus of its own, which starts the portals on demand as a desktop session's does.

for tool in dbus-daemon setpriv ip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done

# start_user_session: sets runtime, as_user and user_env ("${as_user[@]}" "${user_env[@]}" CMD
# runs CMD as the session's user).
start_user_session() {
  chmod 711 "$work"
  runtime="$work/runtime"
  mkdir -m 700 "$runtime" "$work/home"
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    chown 65534:65534 "$runtime" "$work/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  user_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$runtime"
            DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" LANG=C.UTF-8)
}

# start_bus [NAME=VALUE]...: the session bus, whose services (the portals) start with the
# session's environment and these settings.
start_bus() {
  "${as_user[@]}" "${user_env[@]}" "$@" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$runtime/bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  bus_up() { [[ -S "$runtime/bus" ]]; }
  wait_until 10 bus_up || fail "the session bus did not start: $(tail -n 3 "$work/bus.log")"
}

# A file of the session's user, "" when it does not exist.
user_file() { cat "$1" 2>/dev/null || true; }
