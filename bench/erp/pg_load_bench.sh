#!/usr/bin/env bash
# pg_load_bench.sh ERPDB [BOXES]: how long the demo ERP takes to reach a
# PostgreSQL server (erpdb create-pg-sql piped into psql, on a private
# cluster with durability off, as the tests and the demo run it), against
# the embedded file of the same boxes made in the same run. Prints a table
# and the MEASURE lines that scripts/bench collects.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
erpdb="$(realpath "$1")"
boxes="${2:-1000000}"
cluster="$here/../../tests/db/erp/postgresql/pg_test_cluster.sh"
if ! command -v psql >/dev/null || { ! command -v initdb >/dev/null \
    && [ ! -x /usr/lib/postgresql/15/bin/initdb ]; }; then
    echo "PostgreSQL server programs not installed: nothing measured"
    exit 0
fi

work="$(mktemp -d)"
chmod 755 "$work"
trap '"$cluster" stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export PGHOST
PGHOST="$("$cluster" start "$work/pg")"
psql -X -q -U erp_admin -d postgres -c "CREATE DATABASE erp ENCODING 'UTF8' TEMPLATE template0"

# Wall time on a shared machine says little; CPU time is counted too: the
# client programs' (bash's time) and the server's (the postmaster's reaped
# children, in clock ticks).
TIMEFORMAT='%R %U %S'
ticks() { awk '{print $14 + $15 + $16 + $17}' "/proc/$(head -1 "$PGHOST/data/postmaster.pid")/stat"; }
measure() { { time "$@" >/dev/null; } 2>&1 | tail -1; }

read -r w1 u1 s1 < <(measure "$erpdb" create "$work/erp.db" --boxes "$boxes")
read -r w2 u2 s2 < <(measure "$erpdb" create-pg-sql - --boxes "$boxes")
before=$(ticks)
load() { "$erpdb" create-pg-sql - --boxes "$boxes" | psql -X -q -U erp_admin -d erp -v ON_ERROR_STOP=1; }
read -r w3 u3 s3 < <(measure load)
server=$(echo "($(ticks) - $before) / $(getconf CLK_TCK)" | bc -l)

row() { printf '%-40s %7.1f s wall %7.1f s CPU\n' "$1" "$2" "$3"; }
cpu1=$(echo "$u1 + $s1" | bc -l)
cpu3=$(echo "$u3 + $s3 + $server" | bc -l)
row "embedded file (erpdb create), baseline" "$w1" "$cpu1"
row "psql script alone (create-pg-sql)" "$w2" "$(echo "$u2 + $s2" | bc -l)"
row "server load (create-pg-sql | psql)" "$w3" "$cpu3"
printf '%-40s %7.2f wall %9.2f CPU   (server CPU %.1f s)\n' "server load / baseline" \
    "$(echo "$w3 / $w1" | bc -l)" "$(echo "$cpu3 / $cpu1" | bc -l)" "$server"
psql -X -A -t -U erp_admin -d erp -c "SELECT 'boxes on the server: ' || count(*) FROM kelda_ven.item_pedido_lote"
what="demo ERP of $boxes boxes onto PostgreSQL"
printf 'MEASURE\t%s (wall)\t%s\t%s\ts\t60\tbaseline: erpdb create of the embedded file; aim: well under a minute\n' \
    "$what" "$w3" "$w1"
printf 'MEASURE\t%s (CPU, server included)\t%s\t%s\ts\t\tbaseline: erpdb create of the embedded file\n' \
    "$what" "$cpu3" "$cpu1"
