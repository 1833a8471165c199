// Each table's rows through one prepared INSERT of all its columns.
#include "db/erp/sqlite/demo_sink.h"

#include "db/erp/sqlite/statement.h"
#include "db/erp/sqlite/users.h"

namespace erpdb::erp::demo {

namespace {

// Reuses one INSERT for row after row of a single table: the binds fill the parameters and return
// the writer so that they chain, and run() sends the row.
class SqliteRowWriter : public RowWriter {
public:
    SqliteRowWriter(sqlite3 *db, const std::string &name, int columns)
        : m_insert(db, insertText(name, columns))
    {}

    RowWriter &bind(int index, std::int64_t value) override
    {
        m_insert.bind(index, value);
        return *this;
    }
    RowWriter &bind(int index, double value) override
    {
        m_insert.bind(index, value);
        return *this;
    }
    RowWriter &bind(int index, std::string_view value) override
    {
        m_insert.bind(index, value);
        return *this;
    }
    RowWriter &bindBlob(int index, const void *data, int size) override
    {
        m_insert.bindBlob(index, data, size);
        return *this;
    }
    void run() override { m_insert.run(); }

private:
    // For a table T of 3 columns this gives INSERT INTO "T" VALUES (?1,?2,?3). With no column
    // list, the count must match the table and the bind indexes follow its declared order. The
    // quotes keep a dotted name one identifier instead of a schema and a table.
    static std::string insertText(const std::string &name, int columns)
    {
        std::string sql = "INSERT INTO \"" + name + "\" VALUES (";
        for (int i = 1; i <= columns; ++i)
            sql += (i > 1 ? ",?" : "?") + std::to_string(i);
        return sql + ")";
    }

    Statement m_insert;
};

} // namespace

SqliteSink::SqliteSink(sqlite3 *db) : m_db(db) {}

SqliteSink::~SqliteSink() = default;

RowWriter &SqliteSink::table(const std::string &name, int columns)
{
    // The first request for a name leaves an empty pointer here, which is then filled; later
    // requests return the same writer and ignore their columns argument.
    auto &writer = m_tables[name];
    if (!writer)
        writer = std::make_unique<SqliteRowWriter>(m_db, name, columns);
    return *writer;
}

void SqliteSink::user(const std::string &name, const std::string &password, PasswordCost cost)
{
    createUser(m_db, name, password, cost);
}

void SqliteSink::role(const std::string &name, const std::string &password, PasswordCost cost)
{
    createRole(m_db, name, password, cost);
}

void SqliteSink::grant(const std::string &user, const std::string &role)
{
    grantRole(m_db, user, role);
}

} // namespace erpdb::erp::demo
