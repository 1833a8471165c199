// COPY text format: fields separated by tabs, NULL as \N, backslash, tab,
// newline and carriage return escaped; bytea in hex ("\\x..." once the
// backslash is escaped).
#include "db/erp/postgresql/copy_sink.h"

#include "db/erp/postgresql/scram_secret.h"

#include <charconv>
#include <stdexcept>

namespace erpdb::erp::pg {

namespace {

// ASCII only, whatever the process's locale.
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string objectName(std::string_view oracleName)
{
    // KELDA_VEN.PEDIDO becomes kelda_ven.pedido, the form to which PostgreSQL folds unquoted
    // names; the dot between schema and object stays.
    std::string name(oracleName);
    for (char &c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

namespace {

// A role name as it goes into a statement: the demo's names are plain
// words; anything else is refused rather than quoted into SQL.
std::string roleName(const std::string &name)
{
    const std::string role = objectName(name);
    // The test for an empty name must come first, as it guards role[0]. A leading digit or
    // underscore is refused too, though both may follow later.
    if (role.empty() || !isLower(role[0]))
        throw std::invalid_argument("not a plain role name: " + name);
    for (char c : role) {
        if (!isLower(c) && !isDigit(c) && c != '_')
            throw std::invalid_argument("not a plain role name: " + name);
    }
    return role;
}

} // namespace

// Collects one table's rows as COPY text. bind() calls fill the fields of the current row, run()
// appends them to the buffer as a line, and flush() passes the buffer to the sink's target. Rows
// of different tables can thus be written in turn while each table goes out in blocks of its own.
class CopySink::TableWriter : public demo::RowWriter {
public:
    TableWriter(CopySink &sink, std::string name, int columns)
        : m_sink(sink), m_name(std::move(name)), m_fields(static_cast<std::size_t>(columns)),
          m_null(m_fields.size(), true)
    {}

    RowWriter &bind(int index, std::int64_t value) override
    {
        // The longest 64-bit value has 20 characters with its sign. to_chars writes no terminator,
        // so the length comes from the returned end.
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return set(index, std::string_view(text, static_cast<std::size_t>(end - text)));
    }

    RowWriter &bind(int index, double value) override
    {
        // Shortest text that reads back as the same double: a weight of
        // 23.456 goes in as 23.456, not as its binary neighbour.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return set(index, std::string_view(text, static_cast<std::size_t>(end - text)));
    }

    RowWriter &bind(int index, std::string_view value) override
    {
        if (value.empty())
            return clear(index);
        std::string &field = slot(index);
        field.clear();
        for (char c : value) {
            // An unescaped tab would start a new field and a newline a new row. Doubling the
            // backslash also keeps a text that reads \N from being taken for NULL.
            switch (c) {
            case '\\': field += "\\\\"; break;
            case '\t': field += "\\t"; break;
            case '\n': field += "\\n"; break;
            case '\r': field += "\\r"; break;
            default: field += c;
            }
        }
        return *this;
    }

    RowWriter &bindBlob(int index, const void *data, int size) override
    {
        static const char digits[] = "0123456789abcdef";
        std::string &field = slot(index);
        // An empty blob stays an empty value here, unlike an empty text, which becomes NULL. The
        // bytes 42 4D give \\x424d.
        field = "\\\\x";
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (int i = 0; i < size; ++i) {
            field += digits[bytes[i] >> 4];
            field += digits[bytes[i] & 0xF];
        }
        return *this;
    }

    void run() override
    {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (i > 0)
                m_rows += '\t';
            // The flag decides, not the text: a field may still hold the value of an earlier row.
            m_rows += m_null[i] ? std::string_view("\\N") : std::string_view(m_fields[i]);
            m_null[i] = true;
        }
        m_rows += '\n';
        // Checked only after a whole row, so a block never splits a row and may exceed the limit
        // by part of the last one.
        if (m_rows.size() >= m_sink.m_blockBytes)
            flush();
    }

    void flush()
    {
        if (m_rows.empty())
            return;
        // The buffer is emptied only after copy() has returned, so the rows are still here if it
        // throws.
        m_sink.m_target.copy(m_name, m_rows);
        m_rows.clear();
    }

private:
    std::string &slot(int index)
    {
        // Columns count from 1, so 0 is refused as well as anything past the last column.
        if (index < 1 || static_cast<std::size_t>(index) > m_fields.size())
            throw std::out_of_range("no column " + std::to_string(index) + " in " + m_name);
        m_null[static_cast<std::size_t>(index - 1)] = false;
        return m_fields[static_cast<std::size_t>(index - 1)];
    }

    RowWriter &set(int index, std::string_view text)
    {
        slot(index).assign(text);
        return *this;
    }

    RowWriter &clear(int index)
    {
        // Called for its range check; the column it has just marked as set is then marked NULL
        // again.
        slot(index);
        m_null[static_cast<std::size_t>(index - 1)] = true;
        return *this;
    }

    CopySink &m_sink;
    std::string m_name;
    std::vector<std::string> m_fields;
    // Must stay declared after m_fields, whose size the constructor uses to set it up.
    std::vector<bool> m_null;
    std::string m_rows;
};

CopySink::CopySink(CopyTarget &target, std::size_t blockBytes)
    : m_target(target), m_blockBytes(blockBytes)
{}

// Defined here because destroying the writers needs the complete TableWriter. It sends nothing:
// rows still buffered are lost unless flush() was called before.
CopySink::~CopySink() = default;

demo::RowWriter &CopySink::table(const std::string &name, int columns)
{
    const std::string pgName = objectName(name);
    // For a known table the columns argument is ignored; the count from the first call stands.
    const auto it = m_byName.find(pgName);
    if (it != m_byName.end())
        return *it->second;
    // The writers are held by pointer, so references handed out earlier stay valid when the list
    // grows.
    m_tables.push_back(std::make_unique<TableWriter>(*this, pgName, columns));
    m_byName.emplace(pgName, m_tables.back().get());
    return *m_tables.back();
}

void CopySink::user(const std::string &name, const std::string &password, PasswordCost)
{
    const std::string role = roleName(name);
    // CREATE ROLE has no IF NOT EXISTS, and roles belong to the whole server, so one may remain
    // from another database.
    m_roleStatements.push_back(
        "DO $$\nBEGIN\n    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role
        + "') THEN\n        CREATE ROLE " + role + ";\n    END IF;\nEND\n$$;");
    // Runs for new and existing roles alike, so the password is set either way. With NOINHERIT the
    // user gets the ERP role's rights only after SET ROLE. The cost argument has no effect here.
    m_roleStatements.push_back("ALTER ROLE " + role + " LOGIN NOINHERIT PASSWORD '"
                               + scramSecret(password) + "';");
}

// Adds no statement; the name is only checked, so an unsuitable one throws here already.
void CopySink::role(const std::string &name, const std::string &, PasswordCost)
{
    // The ERP role is enabled by membership, not by a password.
    roleName(name);
}

void CopySink::grant(const std::string &user, const std::string &role)
{
    // For the demo's manager this gives GRANT kelda_user TO gerente, placed after the statements
    // that create the user.
    m_roleStatements.push_back("GRANT " + roleName(role) + " TO " + roleName(user) + ";");
}

void CopySink::flush()
{
    // Sends what is left in the order in which the tables were first requested. Fuller tables may
    // have sent blocks earlier, so this order doesn't hold for all rows.
    for (auto &table : m_tables)
        table->flush();
}

} // namespace erpdb::erp::pg
