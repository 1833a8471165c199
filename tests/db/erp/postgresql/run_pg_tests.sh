#!/usr/bin/env bash
# run_pg_tests.sh ERPDB_TOOL SERVER_TESTS: loads the demo ERP (erpdb create
# URI) into a database of its own on the test cluster that the CTest fixture
# started (ERPDB_TEST_PG_CLUSTER), runs SERVER_TESTS against it and drops
# the database on every way out. Exits 77 (skipped) without a cluster,
# except on CI.
set -euo pipefail
erpdb="$1"
tests="$2"
boxes=1500
seed=7

. "$(dirname "$0")/../../../support/pg_test_database.sh"
db="erp_server_$$"
db_uri="$(on_database "$admin" "$db")"

cleanup() { psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM

psql -X -q "$admin" -c "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
"$erpdb" create "$db_uri" --boxes "$boxes" --seed "$seed" >/dev/null
# psql as the administrator reads its password from the cluster's file.
PGPASSFILE="$ERPDB_TEST_PG_CLUSTER/admin.pgpass" \
    ERP_PG_HOST="$ERPDB_TEST_PG_CLUSTER" ERP_PG_PORT="$(sed -n 's/.*[?&]port=\([0-9]*\).*/\1/p' "$uri_file")" \
    ERP_PG_ADMIN=erpdb_admin ERP_PG_DATABASE="$db" ERP_PG_BOXES="$boxes" ERP_PG_SEED="$seed" \
    "$tests"
