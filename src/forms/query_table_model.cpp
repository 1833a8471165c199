#include "query_table_model.h"

#include "db/query.h"
#include "platform/ui/data_grid.h"
#include "query_data_source.h"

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
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    erpdb::Query &query = m_dataSet.query();
    if (query.active()) {
        const int fieldCount = query.fieldCount();
        for (int i = 0; i < fieldCount; ++i) {
            const erpdb::Field &field = query.fields(i);
            m_columns.push_back({QString::fromStdString(field.fieldName()),
                                 QString::fromStdString(field.displayName()),
                                 field.dataType() == erpdb::FieldType::Float});
        }
        m_rows.reserve(std::size_t(query.recordCount()));
        for (query.first(); !query.eof(); query.next()) {
            std::vector<Cell> row;
            row.reserve(std::size_t(fieldCount));
            for (int i = 0; i < fieldCount; ++i) {
                const erpdb::Field &field = query.fields(i);
                row.push_back(
                    {QString::fromStdString(field.displayText()), toQVariant(field.asVariant())});
            }
            m_rows.push_back(std::move(row));
        }
        query.first();
    }
    endResetModel();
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
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &column = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == ui::FieldNameRole)
        return column.name;
    return {};
}
