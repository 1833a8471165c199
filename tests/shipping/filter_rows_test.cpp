// The one table that describes the filter rows: every row once, and every
// part of a row that its kind needs.
#include "shipping/code_checks.h"
#include "shipping/filter_rows.h"
#include "shipping/search_statements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
