# shellcheck shell=bash
# What scripts/run shows of Zeltrak's standard error (sourced, not run): every line as the
# program writes it, and after its "listening on UDP port N" line how to send to that port,
# the one it really bound (a remembered port, --port 0's choice, a later Set Port).
#
#   relay_zeltrak_errors   reads the program's standard error on standard input and writes it,
#                          with the hints, to standard error
relay_zeltrak_errors() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    if [[ $line =~ ^zeltrak:\ listening\ on\ UDP\ port\ ([0-9]+) ]]; then
      printf 'Send it OSC:  oscsend localhost %s /cursor ff 0.5 0.5\n' "${BASH_REMATCH[1]}" >&2
    fi
  done
}
