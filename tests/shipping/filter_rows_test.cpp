// The one table that describes the filter rows: every row once, and every
// part of a row that its kind needs.
#include "shipping/code_checks.h"
#include "shipping/filter_rows.h"
#include "shipping/search_statements.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <string>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

using namespace shipping;

namespace {

std::string nameOf(const FilterRowInfo &row)
{
    return row.checkBox;
}

TEST(FilterRowTable, DescribesEveryRowOnce)
{
    std::set<FilterRow> seen;
    for (const FilterRowInfo &row : filterRowInfos()) {
        EXPECT_TRUE(seen.insert(row.row).second) << nameOf(row) << " twice";
        EXPECT_EQ(&filterRowInfo(row.row), &row) << nameOf(row);
    }
    EXPECT_EQ(seen.size(), std::size_t(filterRowCount));
}

TEST(FilterRowTable, EveryRowHasWhatItsKindNeeds)
{
    std::set<std::string> options;
    std::set<std::string> labels;
    for (const FilterRowInfo &row : filterRowInfos()) {
        SCOPED_TRACE(nameOf(row));
        const FilterKind kind = filterKindOf(row.kind);
        ASSERT_TRUE(row.checkBox);
        for (const ByScope &text : {row.detail, row.summary, row.param}) {
            EXPECT_TRUE(text.region);
            EXPECT_TRUE(text.team);
        }
        // The statements and the report header.
        EXPECT_EQ(row.endParam != nullptr, kind == FilterKind::Dates);
        EXPECT_EQ(row.rangeMessage != nullptr, kind == FilterKind::Dates);
        EXPECT_EQ(row.rangeFocus != nullptr, kind == FilterKind::Dates);
        EXPECT_TRUE(row.analiticoLabels[0]) << "every row is in the analytical header";
        for (const auto &items : {row.analiticoLabels, row.sinteticoLabels}) {
            for (const char *label : items) {
                if (label) {
                    EXPECT_TRUE(labels.insert(label).second) << label << " twice";
                }
            }
        }
        const bool dateRule =
            row.blockRule == BlockRule::Dates || row.blockRule == BlockRule::DateTimes;
        EXPECT_EQ(dateRule, kind == FilterKind::Dates);

        // The command line.
        ASSERT_TRUE(row.option.name);
        EXPECT_TRUE(row.option.valueName);
        EXPECT_TRUE(row.option.help);
        EXPECT_TRUE(options.insert(row.option.name).second) << row.option.name << " twice";

        // The code check and the search, in both order scopes.
        const bool code = kind == FilterKind::Code;
        EXPECT_EQ(row.search.statement.region != nullptr, code);
        for (const OrderScope scope : {OrderScope::Region, OrderScope::Team}) {
            const auto check = codeCheckOf(row.row, scope, 0);
            EXPECT_EQ(check.has_value(), code);
            if (check) {
                EXPECT_FALSE(check->table.empty());
                EXPECT_FALSE(check->field.empty());
                EXPECT_FALSE(check->key.empty());
            }
        }
    }
}

// The text of one of the shipping SQL files; empty when there is none.
QString sqlFile(const char *name)
{
    QFile file(QStringLiteral(":/sql/shipping/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file a row names is compiled in, in both order scopes, and its
// conditions bind the parameters the row binds: a row added to the table
// without its files, or with a parameter its condition does not name,
// fails here rather than in a run.
TEST(FilterRowTable, EveryRowsFilesExistAndNameItsParameters)
{
    initShippingResources();
    for (const FilterRowInfo &row : filterRowInfos()) {
        SCOPED_TRACE(nameOf(row));
        for (const OrderScope scope : {OrderScope::Region, OrderScope::Team}) {
            // The line codes' conditions are an IN list made in the code.
            if (row.kind != ParamKind::LineCodes) {
                for (const char *name : {row.detail.of(scope), row.summary.of(scope)}) {
                    const QString text = sqlFile(name);
                    ASSERT_FALSE(text.isEmpty()) << name;
                    for (const char *param : {row.param.of(scope), row.endParam}) {
                        if (param) {
                            EXPECT_TRUE(text.contains(QLatin1Char(':') + QLatin1String(param),
                                                      Qt::CaseInsensitive))
                                << name << " lacks :" << param;
                        }
                    }
                }
            }
            if (row.search.statement.region) {
                EXPECT_FALSE(sqlFile(row.search.statement.of(scope)).isEmpty())
                    << row.search.statement.of(scope);
            }
        }
    }
}

TEST(FilterRowTable, AStateHoldsEachRowAsItsKind)
{
    FilterState state;
    for (const FilterRowInfo &row : filterRowInfos()) {
        const FilterValue &value = state.rows[std::size_t(row.row)];
        EXPECT_EQ(value.index(), std::size_t(filterKindOf(row.kind))) << nameOf(row);
        EXPECT_FALSE(state.ticked(row.row)) << nameOf(row);
    }
    // A row read as another kind is a mistake of the caller, never a value.
    EXPECT_THROW(state.text(FilterRow::Romaneio), std::bad_variant_access);
    EXPECT_THROW(state.code(FilterRow::Producao), std::bad_variant_access);
}

} // namespace
