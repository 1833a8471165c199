/*
 * Runs one SQL statement for a session through libpq, with values bound by position. The
 * constructor judges from the first word whether the text is a query; execute turns the bound
 * values into wire form, prepares the text when their types differ from the last time, then either
 * runs it directly or opens a cursor. Reading works on m_page, m_pageRows and m_row: next steps
 * through the page and fetchPage replaces it. An open cursor counts only while m_cursorGeneration
 * equals the session's generation. Column names and types are copied from the result, so they
 * outlive the page.
 */
#include "pg_statement.h"

#include "pg_error.h"
#include "pg_session.h"

#include <libpq-fe.h>

#include <cctype>
#include <stdexcept>

namespace erpdb::postgresql {

namespace {

// What the server says of a query that DECLARE CURSOR cannot take.
constexpr int unimplementedFeature = 3001;

// Only these can stand behind DECLARE ... CURSOR FOR; comments and opening
// parentheses before the first word are skipped.
bool isQuery(const std::string &sql)
{
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            // The newline found here is then skipped as white space. An unclosed comment gives
            // npos, which ends the loop and makes the text no query.
            i = sql.find('\n', i);
        } else if (sql.compare(i, 2, "/*") == 0) {
            i = sql.find("*/", i + 2);
            if (i != std::string::npos)
                i += 2;
        } else {
            break;
        }
    }
    if (i >= sql.size())
        return false;
    std::string word;
    // Reading stops at the first character that is not a letter, so "select*from t" still gives
    // SELECT.
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word == "SELECT" || word == "WITH" || word == "VALUES" || word == "TABLE";
}

} // namespace

Statement::Statement(Session &session, std::string sql)
    : m_session(session), m_sql(std::move(sql)), m_query(isQuery(m_sql))
{}

Statement::~Statement()
{
    // An exception leaving a destructor would end the program, and both reset and DEALLOCATE talk
    // to the server.
    try {
        reset();
        if (m_prepared && m_session.isConnected())
            m_session.command("DEALLOCATE " + m_statementName);
    } catch (const std::exception &) {
        // The session is gone or failing: nothing of ours is left to free.
    }
}

void Statement::bind(int position, const Variant &value)
{
    if (position < 1)
        throw std::out_of_range("bind positions start at 1");
    if (m_executed)
        reset(); // a new value is for a new run
    // Binding position 3 first makes three slots and fills index 2; the two before it hold default
    // values until they are bound.
    if (static_cast<std::size_t>(position) > m_values.size())
        m_values.resize(static_cast<std::size_t>(position));
    m_values[static_cast<std::size_t>(position - 1)] = value;
}

void Statement::clearBindings()
{
    reset();
    m_values.clear();
}

void Statement::prepare(const std::vector<Oid> &types)
{
    // The flag falls before the command is sent: if DEALLOCATE throws, the old name is not freed a
    // second time and the next run prepares afresh.
    if (m_prepared) {
        m_prepared = false;
        m_session.command("DEALLOCATE " + m_statementName);
    }
    m_statementName = m_session.nextName("erpdb_s");
    // The cursor name is made once and kept when the statement is prepared again, whereas the
    // statement name is new each time.
    if (m_query && m_cursorName.empty())
        m_cursorName = m_session.nextName("erpdb_c");
    // The DECLARE itself is what gets prepared, so the bound values are given when the cursor is
    // opened and the FETCH commands need none.
    const std::string text =
        m_query ? "DECLARE " + m_cursorName + " NO SCROLL CURSOR FOR " + m_sql : m_sql;
    PGconn *connection = m_session.m_connection;
    try {
        PQclear(m_session.call([&] {
            return PQprepare(connection, m_statementName.c_str(), text.c_str(),
                             static_cast<int>(types.size()), types.data());
        }));
    } catch (const OraError &e) {
        if (!m_query || e.code() != unimplementedFeature)
            throw;
        // A query that a cursor cannot hold (a WITH that changes data): it
        // runs at once, its rows read in one piece.
        m_query = false;
        PQclear(m_session.call([&] {
            return PQprepare(connection, m_statementName.c_str(), m_sql.c_str(),
                             static_cast<int>(types.size()), types.data());
        }));
    }
    // Set only once the server has accepted the text; after a failure the next execute prepares
    // again.
    m_prepared = true;
    m_preparedTypes = types;
}

void Statement::execute()
{
    reset();
    std::vector<WireValue> wire;
    wire.reserve(m_values.size());
    std::vector<Oid> types;
    for (const Variant &value : m_values) {
        wire.push_back(toWire(value));
        // Integers and floats share one type, so changing 5 to 2.5 keeps the prepared statement.
        // Changing 5 to a text or to NULL, both of type 0, prepares it again.
        types.push_back(wire.back().type);
    }
    if (!m_prepared || types != m_preparedTypes)
        prepare(types);

    // These arrays point into the strings held by wire, which must stay alive and unchanged until
    // the call has returned.
    std::vector<const char *> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const WireValue &value : wire) {
        data.push_back(value.null ? nullptr : value.data.c_str());
        lengths.push_back(static_cast<int>(value.data.size()));
        formats.push_back(value.binary ? 1 : 0);
    }
    PGconn *connection = m_session.m_connection;
    auto run = [&] {
        return PQexecPrepared(connection, m_statementName.c_str(), static_cast<int>(data.size()),
                              data.data(), lengths.data(), formats.data(), 0);
    };
    // Set before the run, so that after a failure next finds no page and returns false instead of
    // running the statement again.
    m_executed = true;
    if (!m_query) {
        PGresult *result = m_session.call(run);
        // The count is an empty string for commands that have none, such as CREATE TABLE, and is
        // then taken as 0.
        const char *changed = PQcmdTuples(result);
        m_rowsAffected = changed && *changed ? std::stoll(changed) : 0;
        // Rows can come without a cursor, as from INSERT ... RETURNING. The page then belongs to
        // this object, and since m_cursorOpen is false next stops after its last row.
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            takeColumns(result);
            m_page = result;
            m_pageRows = PQntuples(result);
        } else {
            PQclear(result);
        }
        return;
    }
    // The transaction, the DECLARE and the first page in one round trip.
    m_page = m_session.openCursor(
        m_statementName, static_cast<int>(data.size()), data.data(), lengths.data(), formats.data(),
        "FETCH FORWARD " + std::to_string(m_pageSize) + " FROM " + m_cursorName);
    // Remembered so that a later fetch or close can tell whether the session has moved on and the
    // cursor with it.
    m_cursorGeneration = m_session.generation();
    m_cursorOpen = true;
    m_pageRows = PQntuples(m_page);
    m_row = -1;
    takeColumns(m_page);
    // With pages of 1000, a result of 250 rows closes its cursor here. One of exactly 1000 keeps
    // it open, and the next fetch, finding 0 rows, closes it.
    if (m_pageRows < m_pageSize)
        closeCursor();
}

void Statement::fetchPage()
{
    clearPage();
    if (m_cursorGeneration != m_session.generation()) {
        // No CLOSE is sent for a cursor of an earlier generation. With the page gone and this flag
        // down, a further next returns false.
        m_cursorOpen = false;
        throw OraError(1002, "fetch out of sequence");
    }
    const std::string sql = "FETCH FORWARD " + std::to_string(m_pageSize) + " FROM " + m_cursorName;
    try {
        m_page = m_session.query(sql);
    } catch (...) {
        closeCursor();
        throw;
    }
    m_pageRows = PQntuples(m_page);
    m_row = -1;
    // A short page is the last: the cursor (and the transaction it may
    // have opened) ends now, while its rows are read.
    if (m_pageRows < m_pageSize)
        closeCursor();
}

bool Statement::next()
{
    if (!m_executed)
        execute();
    // m_executed stays true after the last row, so a missing page means the end and not a first
    // run.
    if (!m_page)
        return false;
    if (m_row + 1 < m_pageRows) {
        ++m_row;
        return true;
    }
    if (!m_cursorOpen) {
        clearPage();
        return false;
    }
    fetchPage();
    if (m_pageRows == 0) {
        clearPage();
        return false;
    }
    // fetchPage leaves m_row at -1, before the first row of the new page.
    m_row = 0;
    return true;
}

void Statement::reset()
{
    clearPage();
    closeCursor();
    m_executed = false;
    m_rowsAffected = 0;
}

void Statement::closeCursor()
{
    if (!m_cursorOpen)
        return;
    // Lowered first, so a failure below cannot lead to a second attempt, for instance from the
    // destructor.
    m_cursorOpen = false;
    if (m_cursorGeneration != m_session.generation() || !m_session.isConnected())
        return;
    // The last cursor of a transaction of its own goes with the COMMIT.
    if (!m_session.lastCursorOfItsOwnTransaction()) {
        try {
            m_session.command("CLOSE " + m_cursorName);
        } catch (const OraError &) {
            // A cursor the server already dropped (its fetch failed).
        }
    }
    // Reached whether or not a CLOSE was sent or the server refused it, so the session hears of
    // the end of each cursor of its current generation.
    m_session.cursorClosed(m_cursorGeneration);
}

void Statement::clearPage()
{
    // PQclear accepts a null pointer, so clearing twice does no harm. Views handed out by text
    // point into this memory and end here.
    PQclear(m_page);
    m_page = nullptr;
    m_pageRows = 0;
    m_row = -1;
}

void Statement::takeColumns(const PGresult *result)
{
    m_names.clear();
    m_types.clear();
    const int count = PQnfields(result);
    for (int i = 0; i < count; ++i) {
        m_names.emplace_back(PQfname(result, i));
        m_types.push_back(PQftype(result, i));
    }
}

void Statement::checkColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        throw std::out_of_range("no column " + std::to_string(column));
}

const std::string &Statement::columnName(int column) const
{
    checkColumn(column);
    return m_names[static_cast<std::size_t>(column)];
}

SqlType Statement::columnType(int column) const
{
    return sqlTypeOf(columnTypeOid(column));
}

Oid Statement::columnTypeOid(int column) const
{
    checkColumn(column);
    return m_types[static_cast<std::size_t>(column)];
}

bool Statement::isNull(int column) const
{
    checkColumn(column);
    // There is no current row before the first next, nor after the last one has returned false.
    // text and value rely on this check too.
    if (!m_page || m_row < 0 || m_row >= m_pageRows)
        throw std::logic_error("no current row");
    return PQgetisnull(m_page, m_row, column) != 0;
}

std::string_view Statement::text(int column) const
{
    if (isNull(column))
        return {};
    // The view is not a copy: it holds until the page is replaced or the statement is reset.
    return {PQgetvalue(m_page, m_row, column),
            static_cast<std::size_t>(PQgetlength(m_page, m_row, column))};
}

Variant Statement::value(int column) const
{
    if (isNull(column))
        return Variant::null();
    return fromWire(m_types[static_cast<std::size_t>(column)], text(column));
}

void Statement::setPageSize(int rows)
{
    // Takes effect at the next FETCH; a page already read keeps its rows.
    m_pageSize = rows < 1 ? 1 : rows;
}

} // namespace erpdb::postgresql
