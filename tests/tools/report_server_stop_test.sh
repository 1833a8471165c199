#!/usr/bin/env bash
# report_server_stop_test.sh ERPDB_TOOL EXPEDICAO_REPORT: the server stopped
# while expedicao-report waits on its statement: exit 1 with the lost
# connection's message, no file, no hang; once the server is back, the next
# run works on a new connection. On a private cluster of its own (the shared
# one of the other PostgreSQL tests must not stop), in a temporary folder.
# Exits 77 (skipped) without the server installed, except on CI.
set -euo pipefail
erpdb="$1"
report="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"

work="$(mktemp -d)"
# The server runs as an unprivileged user when the tests run as root.
chmod 755 "$work"
cluster="$work/cluster"
run=""
cleanup() {
    [ -n "$run" ] && kill -KILL "$run" 2>/dev/null || true
    "$root/scripts/pg-cluster" stop "$cluster" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

status=0
admin="$("$root/scripts/pg-cluster" start "$cluster")" || status=$?
if [ $status = 3 ]; then
    [ -n "${CI:-}" ] && { echo "no PostgreSQL server for the tests" >&2; exit 1; }
    echo "no PostgreSQL server: skipped"
    exit 77
fi
[ $status = 0 ] || exit 1
db="erp_stop"
on_db="${admin/\/\/\/postgres\?/\/\/\/$db?}"
users_uri="$(printf '%s' "$on_db" | sed 's/&user=[^&]*//; s/&passfile=[^&]*//')"
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 "$on_db" -c "$1"; }

psql -X -q "$admin" -c "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
"$erpdb" create "$on_db" --boxes 300 >/dev/null
# The report's statement sleeps in the traceability function.
sql "CREATE OR REPLACE FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(
         empresa numeric, codigo text) RETURNS text LANGUAGE plpgsql STABLE AS
     \$\$ BEGIN PERFORM pg_sleep(600); RETURN codigo; END \$\$"

report_run() {
    EXPEDICAO_PASSWORD=gerente QT_QPA_PLATFORM=offscreen \
        "$report" --db "$users_uri" --user GERENTE --company 1 --romaneio 48001 --quiet \
        --pdf "$work/out/report.pdf" 2>"$work/err"
}

mkdir "$work/out"
report_run &
run=$!
for _ in $(seq 600); do
    [ -n "$(sql "SELECT 1 FROM pg_stat_activity WHERE wait_event = 'PgSleep'")" ] && break
    sleep 0.1
done
"$root/scripts/pg-cluster" stop "$cluster" >/dev/null
status=0
wait "$run" || status=$?
run=""
failures=0
err="$(cat "$work/err")"
if [ $status != 1 ] || [[ "$err" != *"conexão com o banco de dados foi perdida"* ]]; then
    echo "FAIL server stopped: exit $status, $err"
    failures=1
else
    echo "ok   the server stopped mid-run is the lost connection"
fi
if [ -n "$(ls -A "$work/out")" ]; then
    echo "FAIL a file was left: $(ls -A "$work/out")"
    failures=1
fi

"$root/scripts/pg-cluster" start "$cluster" >/dev/null
sql "CREATE OR REPLACE FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(
         empresa numeric, codigo text) RETURNS text LANGUAGE sql STABLE AS \$\$ SELECT codigo \$\$"
status=0
report_run || status=$?
if [ $status = 0 ] && [ -s "$work/out/report.pdf" ]; then
    echo "ok   the next run after the server is back works"
else
    echo "FAIL next run: exit $status, $(cat "$work/err")"
    failures=1
fi
exit $failures
