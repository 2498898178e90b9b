# Sourced first by a test that listens on port 7000 or runs a display server: run as root, it
# runs itself again in private network, mount and process namespaces, so the port, the loopback
# and the sockets in /tmp/.X11-unix are its own, whatever else runs on the machine, and every
# process it leaves (the bus starts portals of its own) ends with it.
if [[ -z "${ZELTRAK_PRIVATE_NS:-}" && $(id -u) -eq 0 ]]; then
  export ZELTRAK_PRIVATE_NS=1
  exec unshare -n -m -p -f --kill-child --mount-proc bash -c \
    'ip link set lo up && mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix &&
     exec bash "$@"' bash "$0" "$@"
fi
