/*
 * Tests orderByField, which takes the lines of a statement and a field name and returns the lines
 * sorted by that field. The sort section starts at the last line holding the order marker; that
 * line and everything after it give way to the bare marker and one ORDER BY line. Without such a
 * line, both markers and the ORDER BY are appended. The field name always ends up as one quoted
 * identifier.
 */
#include "forms/sql_order.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Both texts must match the marker comments that orderByField writes, character for character, as
// whole lines are compared.
const QString where = "/* Clausula WHERE */";
const QString order = "/* Clausula ORDER BY */";

TEST(OrderByField, ReplacesOrAppendsTheOrderSection)
{
    struct Case {
        const char *name;
        QStringList lines;
        QString field;
        QStringList expected;
    };
    const Case cases[] = {
        {"no order section: where marker and order appended",
         {"SELECT CODIGO, DESCRICAO", "FROM KELDA_VEN.PEDIDO"},
         "DESCRICAO",
         {"SELECT CODIGO, DESCRICAO", "FROM KELDA_VEN.PEDIDO", where, order,
          "ORDER BY \"DESCRICAO\""}},
        {"own order section replaced",
         {"SELECT CODIGO", "FROM T", where, order, "ORDER BY CODIGO DESC", "-- trailing"},
         "CODIGO",
         {"SELECT CODIGO", "FROM T", where, order, "ORDER BY \"CODIGO\""}},
        {"last marker wins",
         {"SELECT A", order, "FROM T", order, "ORDER BY A"},
         "B",
         {"SELECT A", order, "FROM T", order, "ORDER BY \"B\""}},
        // The first line is never taken for the order section.
        {"marker on the first line is ignored",
         {order + " SELECT A FROM T"},
         "A",
         {order + " SELECT A FROM T", where, order, "ORDER BY \"A\""}},
        {"marker inside a longer line",
         {"SELECT A FROM T", "  " + order + " -- sorting"},
         "A",
         {"SELECT A FROM T", order, "ORDER BY \"A\""}},
        {"quotes in the name are doubled",
         {"SELECT 1 \"A\"\"B\" FROM DUAL"},
         "A\"B",
         {"SELECT 1 \"A\"\"B\" FROM DUAL", where, order, "ORDER BY \"A\"\"B\""}},
        {"name that tries to add SQL stays one identifier",
         {"SELECT A FROM T"},
         "A\"; DELETE FROM T; --",
         {"SELECT A FROM T", where, order, "ORDER BY \"A\"\"; DELETE FROM T; --\""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orderByField(c.lines, c.field), c.expected) << c.name;
}

// Feeds each result back in, as repeated sorting does. The first call appends three lines to the
// two given, and the later ones find that section and replace it, so the count stays at five.
TEST(OrderByField, RepeatedSortsKeepOneSection)
{
    QStringList lines{"SELECT A, B", "FROM T"};
    lines = orderByField(lines, "A");
    lines = orderByField(lines, "B");
    lines = orderByField(lines, "B");
    EXPECT_EQ(lines, (QStringList{"SELECT A, B", "FROM T", where, order, "ORDER BY \"B\""}));
}

} // namespace
