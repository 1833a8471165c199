/*
 * Checks the two builders of a lookup's SQL, held as a list of lines. lookupStatement wraps the
 * caller's SELECT and appends the two marker lines, and withSearchLine then puts one condition
 * between those markers. The marker texts are repeated here as literals, so both sides must change
 * together.
 */
#include "lookups/lookup_statement.h"

#include <gtest/gtest.h>

namespace {

const QString W = QStringLiteral("/* Clausula WHERE */");
const QString O = QStringLiteral("/* Clausula ORDER BY */");

TEST(LookupStatement, TheCallersStatementBecomesAnInlineViewWithTheMarkers)
{
    EXPECT_EQ(lookupStatement("pesquisa_global5", "SELECT A\nFROM T", {}),
              QStringList({"SELECT * FROM (", "SELECT A\nFROM T", ")", W, O}));
    // The order field is trimmed, then quoted with its inner quotes doubled, so it stays one
    // identifier. An empty field, as above, adds no ORDER BY line.
    EXPECT_EQ(lookupStatement("pesquisa_global5", "SELECT A FROM T", " Nome \"X\" "),
              QStringList({"SELECT * FROM (", "SELECT A FROM T", ")", W, O,
                           "ORDER BY \"Nome \"\"X\"\"\""}));
}

TEST(LookupStatement, ASearchLineReplacesThePreviousOneAndKeepsTheOrder)
{
    const struct {
        const char *name;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"FirstSearch", {"S", W, O}, {"S", W, "WHERE 1", O}},
        {"NextSearch", {"S", W, "WHERE 0", O}, {"S", W, "WHERE 1", O}},
        {"OrderKept",
         {"S", W, "WHERE 0", O, "ORDER BY \"A\""},
         {"S", W, "WHERE 1", O, "ORDER BY \"A\""}},
        // The last line holding a marker counts.
        {"MarkerTextInTheCallersStatement",
         {"S " + W, W, "WHERE 0", O},
         {"S " + W, W, "WHERE 1", O}},
        // Nothing is deleted when the order marker does not follow.
        {"OrderMarkerFirst", {"S", O, W, "WHERE 0"}, {"S", O, W, "WHERE 1", W, "WHERE 0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withSearchLine(c.lines, "WHERE 1"), c.expected);
    }
}

} // namespace
