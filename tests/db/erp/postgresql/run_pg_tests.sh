#!/usr/bin/env bash
# run_pg_tests.sh ERPDB_TOOL SERVER_TESTS: starts a private PostgreSQL
# cluster, loads the demo ERP (erpdb create-pg-sql) into the database "erp",
# runs SERVER_TESTS against it and stops the cluster on every way out.
# Exits 77 (skipped) when the server programs or orafce are not installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
erpdb="$1"
tests="$2"
boxes=1500
seed=7

if ! command -v psql >/dev/null || { ! command -v initdb >/dev/null \
    && [ ! -x /usr/lib/postgresql/15/bin/initdb ]; }; then
    echo "PostgreSQL server programs not installed: skipped"
    exit 77
fi

work="$(mktemp -d)"
chmod 755 "$work" # the server's user must reach the cluster folder inside
cleanup() {
    "$here/pg_test_cluster.sh" stop "$work/pg" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export PGHOST
PGHOST="$("$here/pg_test_cluster.sh" start "$work/pg")"
if [ -z "$(psql -X -A -t -U erp_admin -d postgres \
    -c "SELECT 1 FROM pg_available_extensions WHERE name = 'orafce'")" ]; then
    echo "orafce (postgresql-15-orafce) not installed: skipped"
    exit 77
fi
psql -X -q -U erp_admin -d postgres -c "CREATE DATABASE erp ENCODING 'UTF8' TEMPLATE template0"
"$erpdb" create-pg-sql - --boxes "$boxes" --seed "$seed" \
    | psql -X -q -U erp_admin -d erp -v ON_ERROR_STOP=1 >/dev/null
ERP_PG_HOST="$PGHOST" ERP_PG_DATABASE=erp ERP_PG_BOXES="$boxes" ERP_PG_SEED="$seed" "$tests"
