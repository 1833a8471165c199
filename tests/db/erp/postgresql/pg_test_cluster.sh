#!/usr/bin/env bash
# A private PostgreSQL cluster for tests: pg_test_cluster.sh start DIR | stop DIR
#
# start makes DIR (which must not exist), runs initdb there and starts the
# server on a Unix socket in DIR, no TCP port; it prints DIR, the value for
# PGHOST. The administrator "erp_admin" logs in by peer authentication as
# the user who started the cluster; every other role by SCRAM-SHA-256
# password. Durability is off: the cluster is thrown away.
# Root starts the server as the unprivileged user nobody (postgres refuses
# to run as root).
set -euo pipefail

bindir="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$bindir/initdb" ] || bindir=/usr/lib/postgresql/15/bin

as_server() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

start() {
    local dir="$1"
    mkdir -m 700 "$dir"
    dir="$(cd "$dir" && pwd)"
    [ "$(id -u)" = 0 ] && chown nobody: "$dir"
    local me
    me="$(id -un)"
    (cd "$dir" && as_server "$bindir/initdb" -D "$dir/data" -U erp_admin -E UTF8 \
        --locale=C.UTF-8 --auth-local=scram-sha-256 --auth-host=reject >"$dir/initdb.log" 2>&1) \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    as_server tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
wal_level = minimal
max_wal_senders = 0
password_encryption = 'scram-sha-256'
CONF
    as_server tee "$dir/data/pg_hba.conf" >/dev/null <<HBA
local all erp_admin peer map=admin
local all all scram-sha-256
HBA
    as_server tee "$dir/data/pg_ident.conf" >/dev/null <<IDENT
admin $me erp_admin
IDENT
    (cd "$dir" && as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s start) \
        || { cat "$dir/server.log" >&2; exit 1; }
    echo "$dir"
}

stop() {
    local dir="$1"
    if [ -f "$dir/data/postmaster.pid" ]; then
        (cd "$dir" && as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -s stop) || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
start | stop) "$1" "${2:?usage: $0 start|stop DIR}" ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
