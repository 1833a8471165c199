#!/usr/bin/env bash
# pg_load_bench.sh ERPDB [BOXES]: how long the demo ERP takes to reach a
# PostgreSQL server, by erpdb create URI (COPY through libpq) and by the
# psql script (erpdb create-pg-sql | psql), against the embedded file of the
# same boxes made in the same run (erpdb create FILE). The server is the one
# of ERPDB_BENCH_PG_URI (scripts/bench starts it), else a private cluster
# started here (scripts/pg-cluster), durability off in both. Prints a table
# and the MEASURE lines that scripts/bench collects.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
erpdb="$(realpath "$1")"
boxes="${2:-1000000}"
if ! command -v psql >/dev/null; then
    echo "psql not installed: nothing measured"
    exit 0
fi

work="$(mktemp -d)"
cluster=""
admin="${ERPDB_BENCH_PG_URI:-}"
if [ -z "$admin" ]; then
    cluster="$work/pg"
    admin="$("$here/../../scripts/pg-cluster" start "$cluster")" || {
        echo "no PostgreSQL server: nothing measured"
        exit 0
    }
fi
on() { printf '%s' "${admin/\/\/\/postgres\?/\/\/\/$1?}"; }
cleanup() {
    for db in erp_load_copy erp_load_psql; do
        psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
    done
    [ -n "$cluster" ] && "$here/../../scripts/pg-cluster" stop "$cluster" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
for db in erp_load_copy erp_load_psql; do
    psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)"
    psql -X -q "$admin" -c "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
done

# Wall time on a shared machine says little; CPU time is counted too: the
# client programs' (bash's time) and the server's (the postmaster's reaped
# children, in clock ticks).
TIMEFORMAT='%R %U %S'
pidfile="$(psql -X -A -t "$admin" -c "SELECT current_setting('data_directory')")/postmaster.pid"
# A backend's CPU counts once the postmaster has reaped it.
ticks() { sleep 0.5; awk '{print $14 + $15 + $16 + $17}' "/proc/$(head -1 "$pidfile")/stat"; }
measure() { { time "$@" >/dev/null; } 2>&1 | tail -1; }
cpu() { echo "$1 + $2" | bc -l; }

read -r w1 u1 s1 < <(measure "$erpdb" create "$work/erp.db" --boxes "$boxes")
before=$(ticks)
read -r w2 u2 s2 < <(measure "$erpdb" create "$(on erp_load_copy)" --boxes "$boxes")
server2=$(echo "($(ticks) - $before) / $(getconf CLK_TCK)" | bc -l)
before=$(ticks)
load() { "$erpdb" create-pg-sql - --boxes "$boxes" | psql -X -q -v ON_ERROR_STOP=1 "$(on erp_load_psql)"; }
read -r w3 u3 s3 < <(measure load)
server3=$(echo "($(ticks) - $before) / $(getconf CLK_TCK)" | bc -l)

row() { printf '%-44s %7.1f s wall %7.1f s CPU\n' "$1" "$2" "$3"; }
cpu1=$(cpu "$u1" "$s1")
cpu2=$(echo "$u2 + $s2 + $server2" | bc -l)
cpu3=$(echo "$u3 + $s3 + $server3" | bc -l)
row "embedded file (erpdb create FILE), baseline" "$w1" "$cpu1"
row "server (erpdb create URI, COPY)" "$w2" "$cpu2"
row "server (create-pg-sql | psql)" "$w3" "$cpu3"
printf '%-44s %7.2f wall %9.2f CPU   (server CPU %.1f s)\n' "erpdb create URI / baseline" \
    "$(echo "$w2 / $w1" | bc -l)" "$(echo "$cpu2 / $cpu1" | bc -l)" "$server2"
psql -X -A -t "$(on erp_load_copy)" \
    -c "SELECT 'boxes on the server: ' || count(*) FROM kelda_ven.item_pedido_lote"
what="demo ERP of $boxes boxes onto PostgreSQL"
printf 'MEASURE\t%s, erpdb create URI (wall)\t%s\t%s\ts\t60\tbaseline: erpdb create of the embedded file; aim: well under a minute\n' \
    "$what" "$w2" "$w1"
printf 'MEASURE\t%s, psql script (wall)\t%s\t%s\ts\t60\tbaseline: erpdb create of the embedded file; aim: well under a minute\n' \
    "$what" "$w3" "$w1"
