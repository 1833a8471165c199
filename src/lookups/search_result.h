#pragma once

namespace erpdb {
class Query;
}

// Whether the open query holds exactly one row, found by reading at most two
// rows: a search that finds a single row confirms it at once. The query is
// left on its first row.
bool holdsExactlyOneRow(erpdb::Query &query);
