#!/usr/bin/env bash
# A private notes database (MariaDB) and the loopback mail/file service, for
# the tests and for the atlas on this machine. Never a system service.
#
#   notes-server.sh start DIR [--service BIN] [--files DIR]
#   notes-server.sh stop DIR
#
# DIR holds everything of the instance: data, socket, TLS files, logs, the
# mail outbox and notes-settings.plist (mode 600) with the address, port, the
# application account and its password (made here, once per instance) and
# the CA the program verifies the server against. Both servers bind
# 127.0.0.1 only; ports are picked free at every start.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
schema="$here/tools/notesserver/schema.sql"
# shellcheck source=scripts/local-service.sh
. "$here/scripts/local-service.sh"

# Debian keeps the server in /usr/sbin, which a normal account's PATH leaves
# out: the programs are looked for where Debian puts them, whatever the PATH.
find_program() { # name package
  PATH="$PATH:/usr/sbin:/usr/bin:/sbin:/bin" command -v "$1" || {
    echo "notes server: $1 is not installed (Debian package $2; bash scripts/install-deps.sh installs it)" >&2
    return 1
  }
}

usage() { echo "usage: $0 start|stop DIR [--service BIN] [--files DIR]" >&2; exit 2; }
[ $# -ge 2 ] || usage
command="$1"; dir="$2"; shift 2
service_bin=""; files_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --service) service_bin="$2"; shift 2 ;;
    --files) files_dir="$2"; shift 2 ;;
    *) usage ;;
  esac
done

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
chmod 700 "$dir"
sock="$dir/mysqld.sock"
user_opt=()
if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi
mariadb_admin=$(find_program mariadb-admin mariadb-client)
mariadb_client=$(find_program mariadb mariadb-client)
client=("$mariadb_client" --no-defaults --socket="$sock" -u "$(id -un)")

alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

free_port() { # [preferred]
  local p
  # A restarted instance keeps its port, so a running program finds it again.
  if [ -n "${1:-}" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then echo "$1"; return 0; fi
  for _ in $(seq 1 200); do
    p=$(( 20000 + RANDOM % 30000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

stop_pid() { # pidfile
  local f="$1" pid
  alive "$f" || { rm -f "$f"; return 0; }
  pid="$(cat "$f")"
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -f "$f"
}

make_tls() {
  [ -f "$dir/tls/server-cert.pem" ] && return 0
  mkdir -p "$dir/tls"; chmod 700 "$dir/tls"
  ( cd "$dir/tls"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj "/CN=Velmora notes test CA" -keyout ca-key.pem -out ca.pem 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -subj "/CN=127.0.0.1" -keyout server-key.pem -out server.csr 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > ext.cnf
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
      -extfile ext.cnf -out server-cert.pem 2>/dev/null
    rm -f server.csr ext.cnf ca.srl
    chmod 600 ./*.pem )
}

write_settings() { # port mailport
  local tmp="$dir/notes-settings.plist.tmp"
  ( umask 077
    cat > "$tmp" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>notesServerHost</key><string>127.0.0.1</string>
  <key>notesServerPort</key><integer>$1</integer>
  <key>notesDatabaseUser</key><string>velmora_app</string>
  <key>notesDatabasePassword</key><string>$(cat "$dir/app-password")</string>
  <key>notesServerCA</key><string>$dir/tls/ca.pem</string>
  <key>reachabilityProbeHost</key><string>127.0.0.1</string>
  <key>notesMailBaseURL</key><string>http://127.0.0.1:$2</string>
  <key>notesOutbox</key><string>$dir/outbox</string>
</dict>
</plist>
PLIST
  )
  mv "$tmp" "$dir/notes-settings.plist"
}

start() {
  make_tls
  local fresh=0
  if [ ! -d "$dir/data/mysql" ]; then
    fresh=1
    rm -rf "$dir/data"
    local install_db
    install_db=$(find_program mariadb-install-db mariadb-server-core)
    "$install_db" --no-defaults --datadir="$dir/data" "${user_opt[@]}" \
      --auth-root-authentication-method=socket --auth-root-socket-user="$(id -un)" \
      --skip-test-db >"$dir/install.log" 2>&1
  fi
  if [ ! -f "$dir/app-password" ]; then
    ( umask 077; openssl rand -hex 24 > "$dir/app-password"; openssl rand -hex 24 > "$dir/mail-password" )
  fi
  if ! alive "$dir/mysqld.pid"; then
    local port started=0 server
    server=$(find_program mariadbd mariadb-server-core)
    for _ in 1 2 3 4 5; do
      port="$(free_port "$(cat "$dir/port" 2>/dev/null || true)")"
      rm -f "$sock"
      setsid "$server" --no-defaults --datadir="$dir/data" "${user_opt[@]}" \
        --socket="$sock" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
        --pid-file="$dir/mysqld.pid" --log-error="$dir/mysqld.log" --skip-log-bin \
        --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --max-connections=200 \
        --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server-cert.pem" --ssl-key="$dir/tls/server-key.pem" \
        </dev/null >>"$dir/mysqld.out" 2>&1 &
      local pid=$!
      for _ in $(seq 1 300); do
        if "$mariadb_admin" --no-defaults --socket="$sock" -u "$(id -un)" ping >/dev/null 2>&1; then started=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      [ "$started" -eq 1 ] && break
      kill -TERM "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
    if [ "$started" -ne 1 ]; then echo "notes server did not start; see $dir/mysqld.log" >&2; tail -20 "$dir/mysqld.log" >&2 || true; exit 1; fi
    echo "$port" > "$dir/port"
  fi
  "${client[@]}" < "$schema"
  local app mail
  app="$(cat "$dir/app-password")"; mail="$(cat "$dir/mail-password")"
  "${client[@]}" <<SQL
CREATE USER IF NOT EXISTS 'velmora_app'@'127.0.0.1';
ALTER USER 'velmora_app'@'127.0.0.1' IDENTIFIED BY '$app' REQUIRE SSL;
GRANT EXECUTE ON PROCEDURE public_notes.selectMessages TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON FUNCTION public_notes.postMessage TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON PROCEDURE public_notes.editMessage TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON PROCEDURE public_notes.removeMessage TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON FUNCTION public_notes.voteMessage TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON FUNCTION public_notes.userVoteForMessage TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON PROCEDURE public_notes.userLogin TO 'velmora_app'@'127.0.0.1';
GRANT EXECUTE ON FUNCTION public_notes.createNewUser TO 'velmora_app'@'127.0.0.1';
CREATE USER IF NOT EXISTS 'velmora_mail'@'localhost';
ALTER USER 'velmora_mail'@'localhost' IDENTIFIED BY '$mail';
GRANT EXECUTE ON FUNCTION public_notes.confirmationAddress TO 'velmora_mail'@'localhost';
GRANT EXECUTE ON FUNCTION public_notes.confirmUser TO 'velmora_mail'@'localhost';
SQL
  mkdir -p "$dir/outbox"
  local mailport=0
  if [ -n "$service_bin" ]; then
    stop_pid "$dir/service.pid"
    mailport="$(free_port)"
    local files_opt=()
    [ -n "$files_dir" ] && files_opt=(--files "$files_dir")
    if ! start_local_service "$dir/service.log" "$service_bin" --port "$mailport" --outbox "$dir/outbox" --socket "$sock" \
      --password-file "$dir/mail-password" "${files_opt[@]}"; then
      echo "notes server: the mail service did not start; see $dir/service.log" >&2
      exit 1
    fi
    echo "$local_service_pid" > "$dir/service.pid"
  fi
  write_settings "$(cat "$dir/port")" "$mailport"
  [ "$fresh" -eq 1 ] && echo "notes server: new instance in $dir"
  echo "notes server: 127.0.0.1:$(cat "$dir/port"), settings $dir/notes-settings.plist"
}

stop() {
  stop_pid "$dir/service.pid"
  if alive "$dir/mysqld.pid"; then
    "$mariadb_admin" --no-defaults --socket="$sock" -u "$(id -un)" shutdown >/dev/null 2>&1 || true
    stop_pid "$dir/mysqld.pid"
  fi
  rm -f "$sock"
}

case "$command" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
