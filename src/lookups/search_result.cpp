/*
 * Tells a single-row result from others by stepping past the first row.
 */
#include "search_result.h"

#include "db/query.h"

bool holdsExactlyOneRow(erpdb::Query &query)
{
    if (query.isEmpty())
        return false;
    query.first();
    query.next();
    const bool single = query.eof();
    query.first();
    return single;
}
