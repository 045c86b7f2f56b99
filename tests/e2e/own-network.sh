#!/bin/sh
# Runs an end-to-end scenario with a network of its own: the program's live origin is a fixed
# port on 127.0.0.1, and the X server's and the session bus's abstract sockets live in the
# network namespace, so test runs side by side (two build dirs, two checkouts) would otherwise
# meet there. As root, or where user namespaces are allowed, the scenario gets a namespace with
# only its loopback up; elsewhere the runs on this machine take turns on one lock file.
#   own-network.sh COMMAND [ARGUMENT...]
bring_up='ip link set lo up && exec "$@"'
if unshare --net true 2> /dev/null; then
  exec unshare --net sh -c "$bring_up" own-network "$@"
fi
if unshare --user --map-root-user --net true 2> /dev/null; then
  exec unshare --user --map-root-user --net sh -c "$bring_up" own-network "$@"
fi
lock="${TMPDIR:-/tmp}/corvane-e2e-network.lock"
echo "no network namespace can be made here: taking turns on $lock" >&2
exec flock "$lock" "$@"
