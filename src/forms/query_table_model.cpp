/*
 * Copies a query's rows into memory as display texts and values, and serves them to a grid.
 * Opening the query through the data set calls back into refresh(), which rebuilds the columns and
 * takes the first block; fetchMore() later appends further blocks. Both read through nextRows(),
 * which has to move the query's current row to reach the cells. Painting uses the copies alone, so
 * it never disturbs the query's position.
 */
#include "query_table_model.h"

#include "db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "query_data_source.h"

#include <algorithm>
#include <iterator>

// --- QueryDataSet

QStringList QueryDataSet::sqlLines() const
{
    QStringList lines;
    for (const std::string &line : m_query.sql())
        lines << QString::fromStdString(line);
    return lines;
}

void QueryDataSet::setSqlLines(const QStringList &lines)
{
    // The new lines replace the whole statement; it takes effect in the grid once open() runs.
    std::vector<std::string> sql;
    sql.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        sql.push_back(line.toStdString());
    m_query.setSql(std::move(sql));
}

void QueryDataSet::open()
{
    try {
        m_query.open();
    } catch (...) {
        // The callback also runs on failure so that the model drops rows of the earlier result
        // instead of showing them over a closed query.
        if (m_opened)
            m_opened();
        throw;
    }
    if (m_opened)
        m_opened();
}

// --- QueryTableModel

QueryTableModel::QueryTableModel(erpdb::Query &query, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(query, [this] { refresh(); })
{
    refresh();
}

void QueryTableModel::refresh()
{
    // Views hold indexes into the old rows, so the clearing and refilling must stay between
    // beginResetModel() and endResetModel().
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    erpdb::Query &query = m_dataSet.query();
    try {
        if (query.active()) {
            for (int i = 0; i < query.fieldCount(); ++i) {
                const erpdb::Field &field = query.fields(i);
                m_columns.push_back({QString::fromStdString(field.fieldName()),
                                     QString::fromStdString(field.displayName()),
                                     field.dataType() == erpdb::FieldType::Float});
            }
            // nextRows() counts from m_rows.size() and fills one cell per entry of m_columns, so
            // the rows must be cleared and the columns built before this call.
            m_rows = nextRows(RowsPerFetch);
            query.first();
        }
    } catch (...) {
        m_columns.clear();
        m_rows.clear();
        // The reset is closed before the error goes on; otherwise attached views would be left
        // waiting in an unfinished reset.
        endResetModel();
        throw;
    }
    endResetModel();
}

std::vector<std::vector<QueryTableModel::Cell>> QueryTableModel::nextRows(int block)
{
    erpdb::Query &query = m_dataSet.query();
    const int from = int(m_rows.size());
    const int wanted = from + block;
    // The block is a minimum when the query is already ahead. With 100 rows held and a block of
    // 100, `wanted` is 200: a query with 100 fetched is asked for 100 more, while one with 250
    // fetched is asked for none and its remaining 150 rows are returned together.
    if (query.fetchedCount() < wanted)
        query.fetchMore(wanted - query.fetchedCount());
    const int current = query.recNo();
    std::vector<std::vector<Cell>> rows;
    rows.reserve(std::size_t(std::max(0, query.fetchedCount() - from)));
    for (int row = from; row < query.fetchedCount(); ++row) {
        // Record numbers start at 1, model rows at 0.
        query.setRecNo(row + 1);
        std::vector<Cell> cells;
        cells.reserve(m_columns.size());
        for (int i = 0; i < int(m_columns.size()); ++i) {
            const erpdb::Field &field = query.fields(i);
            cells.push_back(
                {QString::fromStdString(field.displayText()), toQVariant(field.asVariant())});
        }
        rows.push_back(std::move(cells));
    }
    if (current > 0)
        query.setRecNo(current);
    return rows;
}

void QueryTableModel::setFieldValue(int row, int column, const erpdb::Variant &value)
{
    erpdb::Query &query = m_dataSet.query();
    const int current = query.recNo();
    query.setRecNo(row + 1);
    query.edit();
    erpdb::Field &field = query.fields(column);
    // The cancel on failure takes the row out of edit mode before the error reaches the caller,
    // and the model's cell keeps its old content.
    try {
        field.setValue(value);
        query.post();
    } catch (...) {
        query.cancel();
        throw;
    }
    Cell &cell = m_rows.at(std::size_t(row)).at(std::size_t(column));
    // The cell is read back from the field, not from `value`, so it shows what the field holds
    // after conversion and formatting. This must precede the return to the former record, as the
    // field reads the current one.
    cell = {QString::fromStdString(field.displayText()), toQVariant(field.asVariant())};
    if (current > 0)
        query.setRecNo(current);
    emit dataChanged(index(row, column), index(row, column));
}

bool QueryTableModel::canFetchMore(const QModelIndex &parent) const
{
    const erpdb::Query &query = m_dataSet.query();
    // Rows can be waiting in two places: already fetched by the query but not yet copied here, or
    // still unread behind it.
    return !parent.isValid() && query.active()
           && (query.fetchedCount() > int(m_rows.size()) || query.canFetchMore());
}

void QueryTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_dataSet.query().active())
        return;
    ui::runHandler([this] {
        // Reading comes before beginInsertRows() because the number of rows must be known there,
        // and because an error while reading then leaves no insertion half done.
        std::vector<std::vector<Cell>> rows = nextRows(RowsPerFetch);
        if (rows.empty())
            return;
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
        endInsertRows();
    });
}

void QueryTableModel::attach(ui::DataGrid *grid)
{
    grid->setModel(this);
    grid->setDataSet(&m_dataSet);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Cell &cell = m_rows[std::size_t(index.row())][std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: return cell.text;
    case Qt::EditRole: return cell.value;
    case Qt::TextAlignmentRole:
        if (m_columns[std::size_t(index.column())].number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default, which numbers sections from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &column = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == ui::FieldNameRole)
        return column.name;
    return {};
}
