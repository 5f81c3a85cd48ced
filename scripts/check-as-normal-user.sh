#!/usr/bin/env bash
# Run as root (the test script does so when it runs as root): starts and stops
# the notes server as the notes tests' fixture does, but as a throwaway
# unprivileged user with Debian's default PATH, where the server's programs
# are not on the PATH and nothing may be written outside the user's own
# folder. Checks that the program's account reaches the server over TLS and
# that the stop leaves no process behind.
#   bash scripts/check-as-normal-user.sh [build folder with tools/velmora-local-service, default build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (it makes a throwaway user)" >&2; exit 2; }
build=${1:-build-release}
[ -x "$build/tools/velmora-local-service" ] || { echo "$0: build $build first (tools/velmora-local-service)" >&2; exit 2; }

user="velmora-check-$$"
work=$(mktemp -d /tmp/velmora-normal-user-XXXXXX)
processes_of() { # user: pids of its processes still running
  local uid pid state
  uid=$(id -u "$1")
  for pid in /proc/[0-9]*; do
    [ "$(stat -c %u "$pid" 2>/dev/null)" = "$uid" ] || continue
    # An ended process whose parent went first waits, as a zombie, for init to
    # collect it; that may come later than the stop, and it holds nothing.
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "$pid/status" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ] && echo "${pid#/proc/}"
  done
  return 0
}
as_user() {
  runuser -u "$user" -- env -i HOME="$work" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"
}
cleanup() {
  if id "$user" >/dev/null 2>&1; then
    as_user bash "$work/project/scripts/notes-server.sh" stop "$work/notes-server" >/dev/null 2>&1 || true
    for pid in $(processes_of "$user"); do kill -KILL "$pid" 2>/dev/null || true; done
    userdel "$user" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

useradd --system --user-group --no-create-home --home-dir "$work" --shell /usr/sbin/nologin "$user"
# The user's own copy of what the fixture runs: the checkout may lie in a
# folder only root can read.
mkdir -p "$work/project/scripts" "$work/project/tools/notesserver" "$work/bin"
cp scripts/notes-server.sh scripts/local-service.sh "$work/project/scripts/"
cp tools/notesserver/schema.sql "$work/project/tools/notesserver/"
cp "$build/tools/velmora-local-service" "$work/bin/"
chown -R "$user:$user" "$work"

server="$work/notes-server"
as_user bash "$work/project/scripts/notes-server.sh" start "$server" --service "$work/bin/velmora-local-service"
as_user env MYSQL_PWD="$(cat "$server/app-password")" mariadb --no-defaults -h 127.0.0.1 -P "$(cat "$server/port")" \
  -u velmora_app --ssl-ca="$server/tls/ca.pem" --ssl-verify-server-cert -N -e "SELECT 'the program reaches the notes server as $user'"
as_user bash "$work/project/scripts/notes-server.sh" stop "$server"
left=$(processes_of "$user")
if [ -n "$left" ]; then
  echo "processes of $user left after the stop:" >&2
  ps -o pid,args -p "$(echo $left | tr ' ' ,)" >&2 || true
  exit 1
fi
echo "notes server: started, reached and stopped as an unprivileged user"
