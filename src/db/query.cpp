/*
 * Implements a dataset over a SQL text: named parameters go in, and rows come out that can be
 * walked in both directions and edited in memory. A change of the text closes the query and
 * rebuilds its parameters; open sends text and values to the connection and then builds the
 * fields. Rows move from the cursor into m_rows as they are needed and stay there until close,
 * which is what makes going back possible. Fields hold no values: they read and write the current
 * row through the query. During an edit that row is a separate copy, m_editRow, which post puts
 * back and cancel drops.
 */
#include "query.h"

#include "connection.h"
#include "cursor.h"
#include "database.h"
#include "database_error.h"
#include "display_format.h"
#include "parameter_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace erpdb {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold for letters outside ASCII.
    for (char &c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && upper(a) == upper(b);
}

FieldType fieldType(SqlType type)
{
    switch (type) {
    // Whole numbers get a Float field too; the value itself can still be an Integer.
    case SqlType::Number: return FieldType::Float;
    case SqlType::Text: return FieldType::String;
    case SqlType::Date: return FieldType::DateTime;
    case SqlType::Blob: return FieldType::Blob;
    case SqlType::Unknown: break;
    }
    return FieldType::Unknown;
}

// An expression the dialect could not type takes the type of its values.
FieldType fieldTypeOfValues(const std::vector<std::vector<Variant>> &rows, int column)
{
    // The first row with a value in this column decides, and nulls are passed over. Only rows
    // already read are seen, which can be just one; with no value among them the field becomes a
    // String.
    for (const auto &row : rows) {
        switch (row[static_cast<std::size_t>(column)].type()) {
        case Variant::Type::Integer:
        case Variant::Type::Float: return FieldType::Float;
        case Variant::Type::DateTime: return FieldType::DateTime;
        case Variant::Type::String: return FieldType::String;
        case Variant::Type::Bytes: return FieldType::Blob;
        default: break;
        }
    }
    return FieldType::String;
}

// A value set through a field is kept in the field's own type.
Variant convertForField(const Variant &value, FieldType type)
{
    // Empty and null become the same null, whatever the field's type.
    if (value.isNull() || value.isEmpty())
        return Variant::null();
    switch (type) {
    // An Integer stays an Integer in a Float field, so large whole numbers lose no digits.
    case FieldType::Float: return value.isNumeric() ? value : Variant(value.toDouble());
    case FieldType::DateTime: return Variant::fromDateTime(value.toDateTime());
    case FieldType::String:
        return value.type() == Variant::Type::String ? value : Variant(value.toString());
    default: return value;
    }
}

} // namespace

// --- Param

void Param::setAsFloat(double value)
{
    m_type = SqlType::Number;
    m_value = Variant(value);
}

void Param::setAsInteger(std::int64_t value)
{
    m_type = SqlType::Number;
    m_value = Variant(value);
}

void Param::setAsString(std::string value)
{
    m_type = SqlType::Text;
    // An empty text is stored as null, but the parameter keeps its Text type.
    m_value = value.empty() ? Variant::null() : Variant(std::move(value));
}

void Param::setAsDate(double days)
{
    m_type = SqlType::Date;
    // Drops the time of day: 45000.75 becomes 45000. floor rounds down for negative counts as
    // well, so -1.25 becomes -2 and not -1.
    m_value = Variant::fromDateTime(std::floor(days));
}

void Param::setAsDateTime(double days)
{
    m_type = SqlType::Date;
    m_value = Variant::fromDateTime(days);
}

void Param::setValue(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Float: m_type = SqlType::Number; break;
    case Variant::Type::DateTime: m_type = SqlType::Date; break;
    case Variant::Type::String: m_type = SqlType::Text; break;
    case Variant::Type::Bytes: m_type = SqlType::Blob; break;
    case Variant::Type::Empty:
    // A null says nothing about the type, so the one set earlier remains.
    case Variant::Type::Null: break;
    }
    if (value.type() == Variant::Type::String && value.toString().empty())
        m_value = Variant::null();
    else
        m_value = value.isEmpty() ? Variant::null() : value;
}

void Param::clear()
{
    // The type is left as it is, so the null is still bound with it.
    m_value = Variant::null();
}

// --- Field

Field::Field(Query &query, int index, std::string name, FieldType type)
    : m_query(&query), m_index(index), m_name(std::move(name)), m_type(type)
{}

Variant Field::asVariant() const
{
    // Read from the query at each call, so one Field serves whatever row is current, including one
    // being edited.
    const Variant &value = m_query->currentValue(m_index);
    return value.isEmpty() ? Variant::null() : value;
}

bool Field::isNull() const
{
    const Variant &value = m_query->currentValue(m_index);
    return value.isNull() || value.isEmpty();
}

std::string Field::asString() const
{
    const Variant &value = m_query->currentValue(m_index);
    // Floats go through formatNumber; the other types use their own text form.
    if (value.type() == Variant::Type::Float)
        return formatNumber(value.toDouble());
    return value.toString();
}

double Field::asFloat() const
{
    // A null reads as 0, here and in the two methods below; isNull tells it from a real 0.
    return isNull() ? 0 : m_query->currentValue(m_index).toDouble();
}

std::int64_t Field::asInteger() const
{
    return isNull() ? 0 : m_query->currentValue(m_index).toInt();
}

double Field::asDateTime() const
{
    return isNull() ? 0 : m_query->currentValue(m_index).toDateTime();
}

std::string Field::displayText() const
{
    if (isNull())
        return {};
    const Variant &value = m_query->currentValue(m_index);
    // The format applies to numbers and dates only. A text in a field with a display format is
    // shown as it is.
    if (!m_displayFormat.empty()) {
        if (value.isNumeric())
            return formatFloat(value.toDouble(), m_displayFormat);
        if (value.type() == Variant::Type::DateTime)
            return formatDateTime(value.toDateTime(), m_displayFormat);
    }
    return asString();
}

void Field::setValue(const Variant &value)
{
    // The conversion comes first, but the value is taken only in the Edit state; otherwise
    // setCurrentValue throws.
    m_query->setCurrentValue(m_index, convertForField(value, m_type));
}

// --- Query

Query::Query() = default;

Query::~Query()
{
    // Also takes this query off the database's list, which would otherwise keep a pointer to a
    // destroyed object.
    close();
}

void Query::setDatabaseName(std::string name)
{
    // An open query is registered with the database of the old name, so it has to leave that one
    // first.
    close();
    m_databaseName = std::move(name);
}

void Query::setSql(std::vector<std::string> lines)
{
    m_sql = std::move(lines);
    sqlChanged();
}

void Query::clearSql()
{
    m_sql.clear();
    sqlChanged();
}

void Query::addSql(std::string line)
{
    m_sql.push_back(std::move(line));
    sqlChanged();
}

void Query::setSqlLine(std::size_t index, std::string line)
{
    // Replaces an existing line only; the list does not grow here.
    if (index >= m_sql.size())
        throw DatabaseError("List index out of bounds (" + std::to_string(index) + ")");
    m_sql[index] = std::move(line);
    sqlChanged();
}

std::string Query::sqlText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_sql.size(); ++i) {
        // A newline stands between lines, with none after the last.
        if (i)
            text += '\n';
        text += m_sql[i];
    }
    return text;
}

void Query::sqlChanged()
{
    // Rows and fields belong to the old text, so they go before the parameters are rebuilt.
    close();
    std::vector<Param> params;
    for (std::string &name : parameterNames(sqlText())) {
        const auto old = std::find_if(m_params.begin(), m_params.end(),
                                      [&](const Param &p) { return p.name() == name; });
        // A parameter that is still named keeps its type and value: with A set to 5, adding a line
        // that uses :B leaves A at 5 and adds an unset B. One missing from the text is dropped at
        // once, so clearSql followed by addSql starts with fresh parameters. References from
        // paramByName do not survive this.
        if (old != m_params.end())
            params.push_back(*old);
        else
            params.emplace_back(std::move(name));
    }
    m_params = std::move(params);
}

Param &Query::paramByName(std::string_view name)
{
    // The name may be given with or without its colon and in any case. Only the wanted name is put
    // in upper case here; the stored ones are compared as they stand.
    const std::string wanted = upper(name.starts_with(':') ? name.substr(1) : name);
    for (Param &p : m_params) {
        if (p.name() == wanted)
            return p;
    }
    throw DatabaseError("Parameter '" + std::string(name) + "' not found");
}

Database &Query::resolveDatabase()
{
    // Looked up by name at each run, so the database need not exist when the name is set.
    Database *db = Database::find(m_databaseName);
    if (!db)
        throw DatabaseError("Unknown database: '" + m_databaseName + "'");
    return *db;
}

namespace {
ParamValues boundValues(const std::vector<Param> &params)
{
    ParamValues values;
    for (const Param &p : params)
        values.emplace(p.name(), BoundValue{p.dataType(), p.value()});
    return values;
}
} // namespace

void Query::open()
{
    // Opening an open query changes nothing; new parameter values take effect only after a close.
    if (active())
        return;
    Database &db = resolveDatabase();
    m_cursor = db.connection()->openCursor(sqlText(), boundValues(m_params));
    // Taken before any row is read, because fetchMore destroys the cursor as soon as the rows run
    // out.
    const std::vector<oracle::ColumnInfo> columns = m_cursor->columns();
    m_rows.clear();
    try {
        // Outside the All mode one row is enough: it shows whether the result is empty and gives
        // untyped columns a value to judge by.
        fetchMore(m_fetchMode == FetchMode::All ? std::numeric_limits<int>::max() : 1);
    } catch (...) {
        // The state is still Inactive, so close would return early and leave these rows behind.
        m_rows.clear();
        throw;
    }
    // Built after the first fetch, since a column of unknown type needs the rows in m_rows.
    m_fields.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int index = static_cast<int>(i);
        FieldType type = fieldType(columns[i].type);
        if (type == FieldType::Unknown)
            type = fieldTypeOfValues(m_rows, index);
        m_fields.push_back(std::make_unique<Field>(*this, index, columns[i].name, type));
    }
    // Kept so that close can sign off from the same database without another lookup by name.
    m_database = &db;
    db.addDataSet(this);
    m_state = State::Browse;
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // Called last, so the handler finds an open query standing on its first row.
    if (m_afterOpen)
        m_afterOpen(*this);
}

int Query::fetchMore(int count)
{
    int read = 0;
    try {
        // A missing cursor means that everything has been read; the call then returns 0, so
        // callers may ask again freely.
        while (m_cursor && read < count) {
            if (!m_cursor->next()) {
                // Released as soon as the rows end, so nothing stays open while they are browsed.
                m_cursor.reset();
                break;
            }
            const int columns = m_cursor->columnCount();
            std::vector<Variant> row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row.push_back(m_cursor->value(i));
            m_rows.push_back(std::move(row));
            ++read;
        }
    } catch (...) {
        // A cursor that failed is not read again. Rows read before the failure stay in m_rows.
        m_cursor.reset();
        throw;
    }
    return read;
}

void Query::fetchAll()
{
    fetchMore(std::numeric_limits<int>::max());
}

void Query::close()
{
    if (m_state == State::Inactive)
        return;
    // An edit in progress is dropped, not posted. The SQL text and the parameters stay for the
    // next open.
    m_state = State::Inactive;
    m_cursor.reset();
    // Destroys the Field objects, so references from fields or fieldByName end here.
    m_fields.clear();
    m_rows.clear();
    m_editRow.clear();
    if (m_database)
        m_database->removeDataSet(this);
    m_database = nullptr;
    m_current = 0;
    // With both set, a loop that runs until the end stops at once on a closed query.
    m_bof = m_eof = true;
}

void Query::execSql()
{
    // Leaves the rows, the fields and the state of this query as they are.
    resolveDatabase().connection()->execute(sqlText(), boundValues(m_params));
}

std::unique_ptr<Cursor> Query::openCursor()
{
    // The caller owns this cursor. It runs apart from m_rows, so reading it neither needs an open
    // query nor moves its position.
    return resolveDatabase().connection()->openCursor(sqlText(), boundValues(m_params));
}

void Query::checkActive() const
{
    if (!active())
        throw DatabaseError("Cannot perform this operation on a closed dataset");
}

void Query::autoPost()
{
    // Called by the moving methods before they change m_current: post writes to the row at
    // m_current, so a later post would put the edit into the wrong row.
    if (m_state == State::Edit)
        post();
}

void Query::first()
{
    checkActive();
    autoPost();
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void Query::next()
{
    checkActive();
    autoPost();
    // Reads on only when standing on the last row held. With one of three rows read, the first
    // call reads the second and moves there; on the third nothing more comes, so the position
    // stays and m_eof is set.
    if (m_current + 1 >= m_rows.size())
        fetchMore(1);
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void Query::prior()
{
    checkActive();
    autoPost();
    if (m_current > 0) {
        --m_current;
        m_bof = false;
    } else {
        // Stepping back from the first row leaves the position there and only raises the flag.
        m_bof = true;
    }
    m_eof = m_rows.empty();
}

void Query::last()
{
    checkActive();
    autoPost();
    // The last row is known only when all have been read, so on a large result this brings every
    // remaining row into memory.
    fetchAll();
    m_current = m_rows.empty() ? 0 : m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

int Query::recordCount()
{
    checkActive();
    // Counting needs all the rows, so this too reads to the end; the current position does not
    // change.
    fetchAll();
    return static_cast<int>(m_rows.size());
}

int Query::recNo() const
{
    // Counts from 1; 0 means there is no row.
    return m_rows.empty() ? 0 : static_cast<int>(m_current) + 1;
}

void Query::setRecNo(int recNo)
{
    checkActive();
    autoPost();
    // Numbers below 1 are taken as 1.
    const std::size_t wanted = static_cast<std::size_t>(std::max(recNo, 1));
    if (m_rows.size() < wanted)
        fetchMore(static_cast<int>(wanted - m_rows.size()));
    // A number past the end lands on the last row. With 3 rows held, 5 in all and 10 wanted, up to
    // 7 are asked for, 2 arrive, and the index is min(10, 5) - 1 = 4. Without rows it stays 0
    // instead of wrapping below zero.
    m_current = std::min(wanted, m_rows.size()) - (m_rows.empty() ? 0 : 1);
    m_bof = m_eof = m_rows.empty();
}

Field &Query::fields(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError("List index out of bounds (" + std::to_string(index) + ")");
    return *m_fields[static_cast<std::size_t>(index)];
}

Field *Query::findField(std::string_view name)
{
    for (auto &field : m_fields) {
        // Case is ignored, and when two columns share a name the first one wins.
        if (sameName(field->fieldName(), name))
            return field.get();
    }
    return nullptr;
}

Field &Query::fieldByName(std::string_view name)
{
    // For callers to whom a missing field is an error; findField returns null instead.
    if (Field *field = findField(name))
        return *field;
    throw DatabaseError("Field '" + std::string(name) + "' not found");
}

void Query::setAfterOpen(std::function<void(Query &)> handler)
{
    m_afterOpen = std::move(handler);
}

void Query::setCachedUpdates(bool on)
{
    // An edit in progress is posted and not lost when the mode changes.
    autoPost();
    m_cachedUpdates = on;
}

void Query::edit()
{
    checkActive();
    if (!m_cachedUpdates)
        throw DatabaseError("Cannot modify a read-only dataset");
    if (m_rows.empty())
        throw DatabaseError("Cannot edit an empty dataset");
    // A second call must not copy the row again, or the changes made so far would be lost.
    if (m_state == State::Edit)
        return;
    // Changes go to this copy, so the row in m_rows stays intact for cancel.
    m_editRow = m_rows[m_current];
    m_state = State::Edit;
}

void Query::post()
{
    if (m_state != State::Edit)
        return;
    // The change reaches the rows in memory; no SQL is sent from here.
    m_rows[m_current] = std::move(m_editRow);
    m_editRow.clear();
    m_state = State::Browse;
}

void Query::cancel()
{
    if (m_state != State::Edit)
        return;
    m_editRow.clear();
    m_state = State::Browse;
}

const Variant &Query::currentValue(int index) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const Variant null = Variant::null();
    // Fields see the changed values during an edit, before they are posted.
    if (m_state == State::Edit)
        return m_editRow[static_cast<std::size_t>(index)];
    if (m_rows.empty())
        return null;
    return m_rows[m_current][static_cast<std::size_t>(index)];
}

void Query::setCurrentValue(int index, const Variant &value)
{
    if (m_state != State::Edit)
        throw DatabaseError("Dataset not in edit or insert mode");
    m_editRow[static_cast<std::size_t>(index)] = value;
}

} // namespace erpdb
