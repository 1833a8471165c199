#!/usr/bin/env bash
# report_server_faults_test.sh ERPDB_TOOL EXPEDICAO_REPORT: expedicao-report
# on a server that misbehaves mid-run, on a demo ERP in a database of its own
# on the test cluster (ERPDB_TEST_PG_CLUSTER, the CTest fixture):
#   - a table another session keeps locked: the run ends after the busy
#     timeout with ORA-00054 and the readable message, exit 1;
#   - SIGINT while the server runs the report's statement: the server's
#     statement is cancelled at once, exit 130;
#   - the workstation killed outright: the server notices and ends the
#     statement by itself;
#   - the session terminated by the server (pg_terminate_backend) in a
#     report and in a spreadsheet export: exit 1 with the lost connection's
#     message; the next run works on a new connection.
# No case may leave a file. A long statement is made on purpose: the
# traceability function of this database sleeps for sessions whose
# application_name starts with "sleepy" (the URI sets it), and runs as
# before for every other.
# Exits 77 (skipped) without a cluster, except on CI.
set -euo pipefail
erpdb="$1"
report="$2"

. "$(dirname "$0")/../support/pg_test_database.sh"
db="erp_faults_$$"
db_uri="$(on_database "$admin" "$db")"
server_uri="$(users_uri "$db_uri")"

work="$(mktemp -d)"
holder=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
    [ -n "${run:-}" ] && kill -KILL "$run" 2>/dev/null || true
    psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 "$db_uri" -c "$1"; }

psql -X -q "$admin" -c "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
"$erpdb" create "$db_uri" --boxes 300 >/dev/null
sql "ALTER FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(numeric, text)
         RENAME TO reformata_sem_espera;
     CREATE FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(empresa numeric,
                                                                             codigo text)
     RETURNS text LANGUAGE plpgsql STABLE AS \$\$
     BEGIN
         IF current_setting('application_name') LIKE 'sleepy%' THEN
             PERFORM pg_sleep(600);
         END IF;
         RETURN kelda_pcp.reformata_sem_espera(empresa, codigo);
     END \$\$;
     GRANT EXECUTE ON FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(numeric,
         text) TO kelda_user;"

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# Waits up to 60 s for a query of the database to print something.
wait_for() {
    local query="$1"
    for _ in $(seq 600); do
        [ -n "$(sql "$query")" ] && return 0
        sleep 0.1
    done
    return 1
}
sleeping() {
    echo "SELECT pid FROM pg_stat_activity WHERE datname = '$db'
          AND application_name = '$1' AND wait_event = 'PgSleep'"
}

# Starts a run of the load's report in the background as session NAME with
# OUTPUT (--pdf F or --xlsx F); its pid in $run.
start_run() {
    local name="$1"
    shift
    EXPEDICAO_PASSWORD=gerente QT_QPA_PLATFORM=offscreen \
        "$report" --db "$server_uri&application_name=$name" --user GERENTE --company 1 \
        --romaneio 48001 --quiet "$@" 2>"$work/$name.err" &
    run=$!
}
# Waits for the background run; its exit status in $status (CTest's timeout
# ends a run that hangs).
finish_run() {
    status=0
    wait "$run" || status=$?
}
no_file() {
    local out="$1" name="$2"
    if compgen -G "$(dirname "$out")/*" >/dev/null; then
        fail "$name left a file: $(ls -A "$(dirname "$out")")"
    fi
}

# A statement waiting on another session's lock.
mkdir "$work/lock"
PGAPPNAME="holder_$$" psql -X -q "$db_uri" \
    -c "BEGIN; LOCK TABLE kelda_ven.pedido IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(600)" \
    >/dev/null 2>&1 &
holder=$!
wait_for "SELECT pid FROM pg_stat_activity WHERE datname = '$db'
          AND application_name = 'holder_$$' AND wait_event = 'PgSleep'" || fail "no lock"
start_run locked --pdf "$work/lock/out.pdf"
finish_run
if [ "$status" != 1 ] || ! grep -q "ORA-00054" "$work/locked.err" \
    || ! grep -q "ocupado por outro usuário" "$work/locked.err"; then
    fail "lock: exit $status, $(cat "$work/locked.err")"
else
    echo "ok   a lock held past the busy timeout is ORA-00054"
fi
no_file "$work/lock/out.pdf" lock
kill "$holder" 2>/dev/null || true
sql "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'holder_$$'" \
    >/dev/null
holder=""

# SIGINT while the server sleeps in the report's statement.
mkdir "$work/cancel"
start_run sleepy_cancel --pdf "$work/cancel/out.pdf"
if ! wait_for "$(sleeping sleepy_cancel)"; then
    fail "cancel: the statement never ran: $(cat "$work/sleepy_cancel.err")"
    kill "$run"
fi
kill -INT "$run"
finish_run
[ "$status" = 130 ] || fail "cancel: exit $status, $(cat "$work/sleepy_cancel.err")"
[ -z "$(sql "$(sleeping sleepy_cancel)")" ] || fail "cancel: the server still runs the statement"
[ "$status" = 130 ] && echo "ok   SIGINT cancels the server's statement"
no_file "$work/cancel/out.pdf" cancel

# The workstation killed: the server ends the statement by itself.
mkdir "$work/killed"
start_run sleepy_killed --pdf "$work/killed/out.pdf"
wait_for "$(sleeping sleepy_killed)" || fail "kill: the statement never ran"
kill -KILL "$run"
finish_run
if wait_for "SELECT 1 WHERE NOT EXISTS ($(sleeping sleepy_killed))"; then
    echo "ok   a killed workstation's statement ends on the server"
else
    fail "kill: the server works on for a dead client"
fi
no_file "$work/killed/out.pdf" kill

# The session terminated by the server, in a report and in an export.
for kind in pdf xlsx; do
    mkdir "$work/lost_$kind"
    start_run "sleepy_lost_$kind" "--$kind" "$work/lost_$kind/out.$kind"
    wait_for "$(sleeping "sleepy_lost_$kind")" || fail "lost $kind: the statement never ran"
    sql "SELECT pg_terminate_backend(pid) FROM pg_stat_activity
         WHERE application_name = 'sleepy_lost_$kind'" >/dev/null
    finish_run
    err="$(cat "$work/sleepy_lost_$kind.err")"
    if [ "$status" != 1 ] || [[ "$err" != *ORA-03113* ]] \
        || [[ "$err" != *"conexão com o banco de dados foi perdida"* ]]; then
        fail "lost $kind: exit $status, $err"
    else
        echo "ok   a session ended by the server in a $kind run is the lost connection"
    fi
    no_file "$work/lost_$kind/out.$kind" "lost $kind"
done

# The next run is a new connection and works.
mkdir "$work/next"
start_run next_run --pdf "$work/next/out.pdf"
finish_run
if [ "$status" = 0 ] && [ -s "$work/next/out.pdf" ]; then
    echo "ok   the next run works"
else
    fail "next run: exit $status, $(cat "$work/next_run.err")"
fi
exit $((failures > 0))
