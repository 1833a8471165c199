# Sourced by the shell tests that run on the PostgreSQL cluster the test
# run started (ERPDB_TEST_PG_CLUSTER). Sets admin, the administrator's URI,
# or ends the test: skipped (77) without a cluster, failed on CI.
#   on_database URI NAME   the same URI on the database NAME
#   users_uri URI          the URI without the administrator's name and
#                          password file, for the ERP's own users
uri_file="${ERPDB_TEST_PG_CLUSTER:-}/uri"
if [ -z "${ERPDB_TEST_PG_CLUSTER:-}" ] || [ ! -s "$uri_file" ]; then
    [ -n "${CI:-}" ] && { echo "no PostgreSQL cluster for the tests" >&2; exit 1; }
    echo "no PostgreSQL cluster: skipped"
    exit 77
fi
admin="$(cat "$uri_file")"

on_database() { printf '%s' "${1/\/\/\/postgres\?/\/\/\/$2?}"; }
users_uri() { printf '%s' "$1" | sed 's/&user=[^&]*//; s/&passfile=[^&]*//'; }
