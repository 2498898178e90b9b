# What wev, a plain Wayland client, saw (sourced after input_lib.sh, not run): its events from
# $work/wev.log, and a table of OSC commands checked against the events they cause.

# wev's events, one line each: "motion X Y", "button CODE STATE", "key STATE SYM", "axis AXIS
# VALUE", "discrete AXIS STEPS" (wev names the discrete step "axis_stop"). When the
# seat gains a device (mutter makes its virtual keyboard at the first key), wev takes a second
# wl_keyboard or wl_pointer and prints each event once per object: the copies carry the same
# serial (motion: the same time), and are taken once.
events() {
  awk '
    function field(name,   v) { v = $0; if (!sub(".*" name ": ", "", v)) return ""; sub(/[;,].*/, "", v); return v }
    function again(id) { if (id != "" && id == last[$2]) return 1; last[$2] = id; return 0 }
    /wl_pointer\] motion:/ { m = $0; sub(/.*time: /, "", m); if (again(m)) next
                             sub(/.*x, y: /, ""); sub(/,/, ""); print "motion " $1 " " $2 }
    /wl_pointer\] button:/ { if (again(field("serial"))) next
                             match($0, /button: [0-9]+/); b = substr($0, RSTART + 8, RLENGTH - 8)
                             match($0, /\((pressed|released)\)/); print "button " b " " substr($0, RSTART + 1, RLENGTH - 2) }
    /wl_keyboard\] key:/   { if (again(field("serial"))) next
                             state = ($0 ~ /\(pressed\)/) ? "pressed" : "released"; getline; print "key " state " " $2 }
    /wl_pointer\] axis: time:/ { m = $0; sub(/.*time: /, "", m); if (again(m)) next
                                match($0, /\((vertical|horizontal)\)/); a = substr($0, RSTART + 1, RLENGTH - 2)
                                sub(/.*value: /, ""); print "axis " a " " $1 }
    /wl_pointer\] axis_[a-z0-9]+: axis: .*discrete:/ { match($0, /\((vertical|horizontal)\)/); a = substr($0, RSTART + 1, RLENGTH - 2)
                                sub(/.*discrete: /, ""); print "discrete " a " " $1 }
  ' "$work/wev.log"
}
event_count() { events | wc -l; }
has_since() { events | tail -n +$(($1 + 1)) | grep -qx "$2"; }

# The sentinel key (Z): once its release arrived, everything sent before it has too.
await_sentinel() {
  osc /KEY/DOWN/90
  osc /KEY/UP/90
  wait_until 10 has_since "$1" "key released z" || fail "the sentinel key did not arrive"
}
since() { events | tail -n +$(($1 + 1)) | grep -vx -e "key pressed z" -e "key released z" || true; }

# enter_wev X Y: the pointer enters wev's surface with its first move there (/cursor ff X Y);
# later moves are motion events.
enter_wev() {
  local from
  from=$(event_count)
  osc /cursor ff "$1" "$2"
  await_sentinel "$from"
}

# check_cases: reads "WHAT|COMMAND;COMMAND...|EXPECTED EVENTS (\n between)" lines; for each,
# sends the commands, then the sentinel, and checks the events in between.
check_cases() {
  local what commands expected from
  while IFS='|' read -r what commands expected; do
    from=$(event_count)
    osc_each "$commands"
    await_sentinel "$from"
    check "$what" "$(printf '%b' "$expected")" "$(since "$from")"
  done
}
