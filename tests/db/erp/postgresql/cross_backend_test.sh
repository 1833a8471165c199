#!/usr/bin/env bash
# cross_backend_test.sh ERPDB_TOOL EXPEDICAO_REPORT: the same demo ERP (same
# boxes and seed) made on the embedded file and in a database of the test
# cluster (ERPDB_TEST_PG_CLUSTER, the CTest fixture), then the same runs of
# expedicao-report on both: the PDFs' text (but the print date-time of the
# page footers) and the spreadsheets' cells must be equal, and the runs must
# leave every business table of the server as it was.
# Exits 77 (skipped) without a cluster, except on CI.
set -euo pipefail
erpdb="$1"
report="$2"
boxes=2500
seed=11

. "$(dirname "$0")/../../../support/pg_test_database.sh"
db="erp_cross_$$"
db_uri="$(on_database "$admin" "$db")"
server_uri="$(users_uri "$db_uri")"

work="$(mktemp -d)"
cleanup() {
    psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

psql -X -q "$admin" -c "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
"$erpdb" create "$db_uri" --boxes "$boxes" --seed "$seed" >/dev/null
"$erpdb" create "$work/erp.db" --boxes "$boxes" --seed "$seed" >/dev/null

# Rows and a digest of every business table of the server.
digest() {
    psql -X -q -A -t "$db_uri" <<'SQL'
SELECT string_agg(format('%s %s', t.oid::regclass,
                         (xpath('//d/text()', query_to_xml(format(
                             'SELECT count(*) || '':'' || coalesce(sum(hashtext(x::text)::bigint), 0) AS d FROM %s x',
                             t.oid::regclass), false, false, '')))[1]::text), E'\n' ORDER BY t.oid::regclass::text)
FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace
WHERE t.relkind = 'r' AND n.nspname LIKE 'kelda%';
SQL
}
before="$(digest)"

failures=0
# One run on both databases: NAME USER PASSWORD OPTIONS...
compare() {
    local name="$1" user="$2" password="$3"
    shift 3
    local kind=pdf
    for arg in "$@"; do [ "$arg" = --xlsx ] && kind=xlsx; done
    local target
    for target in file server; do
        local database="$work/erp.db"
        [ $target = server ] && database="$server_uri"
        local out="$work/$name.$target.$kind"
        local args=("$@")
        args[${#args[@]} - 1]="$out"
        if ! EXPEDICAO_PASSWORD="$password" QT_QPA_PLATFORM=offscreen \
            "$report" --db "$database" --user "$user" --quiet "${args[@]}" 2>"$work/err"; then
            echo "FAIL $name on the $target: $(cat "$work/err")"
            failures=$((failures + 1))
            return
        fi
        if [ $kind = pdf ]; then
            # The footer's print date-time is the run's own.
            pdftotext -layout "$out" - \
                | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}( +Página)#\1#' \
                    >"$out.txt"
        else
            # The cells: the sheets and shared strings, not the file's dates.
            mkdir "$out.d"
            (cd "$out.d" && unzip -q "$out" 'xl/worksheets/*' 'xl/sharedStrings.xml' 2>/dev/null || true)
            find "$out.d" -type f -exec cat {} + >"$out.txt"
        fi
    done
    if ! [ -s "$work/$name.file.$kind.txt" ]; then
        echo "FAIL $name: nothing written"
        failures=$((failures + 1))
    elif ! diff -q "$work/$name.file.$kind.txt" "$work/$name.server.$kind.txt" >/dev/null; then
        echo "FAIL $name: the two databases give different reports"
        diff "$work/$name.file.$kind.txt" "$work/$name.server.$kind.txt" | head -20
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

month="01/11/2026,05/12/2026"
compare load_analytical GERENTE gerente --company 1 --romaneio 48001 --observacao --pdf OUT
compare load_team_traceability GERENTE gerente --company 2 --romaneio 48002 --rastreabilidade --pdf OUT
compare month_analytical GERENTE gerente --company 1 --faturamento "$month" --pdf OUT
compare month_synthetic GERENTE gerente --company 1 --type sintetico --faturamento "$month" --pdf OUT
compare month_synthetic_by_order VENDEDOR vendedor --company 2 --type sintetico --quebra pedido \
    --faturamento "$month" --pdf OUT
compare month_shipped_product GERENTE gerente --company 4 --faturamento "$month" --pdf OUT
compare month_cells VENDEDOR vendedor --company 1 --faturamento "$month" --xlsx OUT

if [ "$(digest)" != "$before" ]; then
    echo "FAIL the runs changed business rows on the server"
    failures=$((failures + 1))
fi
exit $((failures > 0))
