// Values to and from the server: exact decimals, dates, NULLs and empty
// texts as Oracle has them.
#include "pg_cluster.h"

#include "db/datetime.h"
#include "db/postgresql/pg_values.h"

#include <cmath>

namespace erpdb::postgresql::test {
namespace {

// A date and time as a count of days, where the time is the fraction: one second is 1/86400.
// Without a time it is midnight.
double day(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0)
{
    return toDayCount({y, m, d, hh, mi, ss});
}

// The server's text forms, read without a server.
TEST(PgValues, ServerTextsReadByColumnType)
{
    // These are the numbers by which the server identifies its built-in types; fromWire chooses
    // how to read a text by them.
    constexpr Oid numeric = 1700, int4 = 23, float8 = 701, timestamp = 1114, timestamptz = 1184,
                  date = 1082, text = 25, bytea = 17, boolean = 16;
    struct Case {
        const char *name;
        Oid type;
        std::string_view wire;
        Variant expected;
    };
    // A whole numeric stays an integer as long as it fits in 64 bits: 12345678901234 does, the
    // 24-digit number does not and becomes a double. The offset of a timestamptz is dropped, not
    // applied, so 13:45:10+00 stays 13:45:10. "infinity" has no day count and is kept as text for
    // a timestamp, while for a float8 it is a real value.
    const Case cases[] = {
        {"integral numeric stays an integer", numeric, "12345678901234",
         Variant(std::int64_t{12345678901234})},
        {"numeric beyond int64 is a double", numeric, "123456789012345678901234",
         Variant(123456789012345678901234.0)},
        {"decimal numeric is the nearest double", numeric, "0.30", Variant(0.3)},
        {"negative decimal", numeric, "-1234.5600", Variant(-1234.56)},
        {"int4", int4, "-7", Variant(-7)},
        {"float8 infinity", float8, "Infinity", Variant(HUGE_VAL)},
        {"timestamp(0)", timestamp, "2024-02-29 13:45:10",
         Variant::fromDateTime(day(2024, 2, 29, 13, 45, 10))},
        {"timestamp with a fraction", timestamp, "2024-02-29 00:00:00.5",
         Variant::fromDateTime(day(2024, 2, 29) + 0.5 / 86400)},
        {"timestamptz keeps the wall time", timestamptz, "2024-02-29 13:45:10+00",
         Variant::fromDateTime(day(2024, 2, 29, 13, 45, 10))},
        {"date", date, "1999-12-31", Variant::fromDateTime(day(1999, 12, 31))},
        {"timestamp out of the calendar stays text", timestamp, "infinity", Variant("infinity")},
        {"empty text is NULL", text, "", Variant::null()},
        {"text", text, "Frango \xc3\xa0 passarinho", Variant("Frango \xc3\xa0 passarinho")},
        {"bytea", bytea, "\\x00ff41", Variant::fromBytes({0x00, 0xff, 0x41})},
        {"boolean", boolean, "t", Variant(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromWire(c.type, c.wire), c.expected);
    }
}

TEST(PgValues, BindsTravelAsExactDecimalsAndOracleNulls)
{
    // The shortest decimal that reads back as the same double is sent, not the long binary
    // expansion of 0.1, and it is typed as numeric so that the server computes with it exactly.
    EXPECT_EQ(toWire(Variant(0.1)).data, "0.1");
    EXPECT_EQ(toWire(Variant(0.1)).type, 1700u);
    // This is -(2^53 + 1), the first whole number below zero that a double cannot hold, so it
    // arrives intact only if integers never pass through one.
    EXPECT_EQ(toWire(Variant(std::int64_t{-9007199254740993})).data, "-9007199254740993");
    EXPECT_TRUE(toWire(Variant("")).null);
    EXPECT_TRUE(toWire(Variant::fromBytes({})).null);
    EXPECT_TRUE(toWire(Variant()).null);
    EXPECT_EQ(toWire(Variant::fromDateTime(day(2024, 1, 31, 23, 59, 59))).data,
              "2024-01-31 23:59:59");
}

class ValuesTest : public ClusterTest {};

// Each bound value comes back as it went, through a table column of the
// type the ERP's schema gives it.
TEST_F(ValuesTest, TypedBindsRoundTripThroughColumns)
{
    // A temporary table belongs to this session alone and disappears with it, so no clean-up is
    // needed. timestamp(0) keeps whole seconds, hence no fractions in the dates below.
    m_admin->execute("create temp table t (n numeric, d timestamp(0), s varchar(200), b bytea)");
    struct Case {
        const char *name;
        Variant number, date, text, bytes;
        Variant textBack; // an empty text comes back NULL
    };
    // The literal is split before the "a" because that letter is a hex digit and would otherwise
    // be read as part of the \xa7 escape.
    const Case cases[] = {
        {"values", Variant(1234.5), Variant::fromDateTime(day(2024, 2, 29, 8, 30, 0)),
         Variant("Lingui\xc3\xa7"
                 "a"),
         Variant::fromBytes({1, 0, 2}),
         Variant("Lingui\xc3\xa7"
                 "a")},
        {"nulls", Variant::null(), Variant::null(), Variant::null(), Variant::null(),
         Variant::null()},
        {"empty text is NULL", Variant(0), Variant::fromDateTime(day(1900, 1, 1)), Variant(""),
         Variant::fromBytes({}), Variant::null()},
        {"quote and backslash", Variant(std::int64_t{-42}),
         Variant::fromDateTime(day(2099, 12, 31)), Variant("O'Brien \\ \"x\""), Variant::null(),
         Variant("O'Brien \\ \"x\"")},
    };
    // Both statements are prepared once and run again in each round, so NULLs follow typed values
    // and typed values follow NULLs on the same statement.
    auto insert = m_admin->prepare("insert into t values ($1, $2, $3, $4)");
    auto read = m_admin->prepare("select n, d, s, b from t");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just this round's row in the table, which is why the read below must find exactly
        // one.
        m_admin->execute("delete from t");
        insert->bind(1, c.number);
        insert->bind(2, c.date);
        insert->bind(3, c.text);
        insert->bind(4, c.bytes);
        insert->execute();
        EXPECT_EQ(insert->rowsAffected(), 1);
        // Starts a new run of the query; the previous round has read the last one to its end.
        read->execute();
        ASSERT_TRUE(read->next());
        EXPECT_EQ(read->value(0), c.number.isNull() ? Variant::null() : c.number);
        EXPECT_EQ(read->value(1), c.date);
        EXPECT_EQ(read->value(2), c.textBack);
        // Empty bytes are stored as NULL, just as an empty text is.
        EXPECT_EQ(read->value(3),
                  c.bytes.isNull() || c.bytes.bytes().empty() ? Variant::null() : c.bytes);
        EXPECT_FALSE(read->next());
    }
    // Columns are counted from 0, although binds are counted from 1. The name is the server's own,
    // in lower case.
    EXPECT_EQ(read->columnName(1), "d");
    EXPECT_EQ(read->columnType(0), SqlType::Number);
    EXPECT_EQ(read->columnType(1), SqlType::Date);
    EXPECT_EQ(read->columnType(2), SqlType::Text);
    EXPECT_EQ(read->columnType(3), SqlType::Blob);
}

// Numbers compute as Oracle's NUMBER does: exact decimals, and a division
// of integers that keeps its fraction.
TEST_F(ValuesTest, NumbersAreExactDecimals)
{
    struct Case {
        const char *name;
        const char *sql;
        Variant a, b;
        // The result is compared as the server's text, because a double could not tell
        // 12345678901234567891 from its neighbours.
        const char *exactText;
    };
    // As server integers 7 / 2 would be 3; the binds have to arrive as numeric to give 3.5. The
    // text "10" must compare equal to the number 10, otherwise the case expression yields NULL and
    // so does the sum.
    const Case cases[] = {
        {"0.1 + 0.2", "select $1 + $2", Variant(0.1), Variant(0.2), "0.3"},
        {"integers divide with a fraction", "select $1 / $2", Variant(7), Variant(2), "3.5"},
        {"text compared with a number", "select case when 10 = $1 then 1 end + $2", Variant("10"),
         Variant(0), "1"},
        {"beyond a double's digits", "select $1::numeric * 10 + $2", Variant("1234567890123456789"),
         Variant(1), "12345678901234567891"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto statement = m_admin->prepare(c.sql);
        statement->bind(1, c.a);
        statement->bind(2, c.b);
        ASSERT_TRUE(statement->next());
        const std::string text(statement->text(0));
        // numeric keeps trailing zeros of its scale: compare the value.
        EXPECT_EQ(text.substr(0, std::string(c.exactText).size()), c.exactText) << text;
        // Whatever follows the expected digits may only be zeros: "3.5000000000000000" passes for
        // "3.5", "3.51" does not.
        EXPECT_EQ(text.find_first_not_of('0', std::string(c.exactText).size()), std::string::npos)
            << text;
    }
    auto sum = m_admin->prepare("select $1 + $2");
    sum->bind(1, Variant(0.1));
    sum->bind(2, Variant(0.2));
    ASSERT_TRUE(sum->next());
    // Adding the two doubles here would give 0.30000000000000004. The server's exact 0.3 reads
    // back as the double nearest to 0.3, so plain equality holds.
    EXPECT_EQ(sum->value(0), Variant(0.3));
}

// A statement run again with values of other types is prepared again.
TEST_F(ValuesTest, RebindingAnotherTypeRepreparesTheStatement)
{
    // Nothing in the query gives $1 a type, so the bound value alone decides the type of the
    // result column. It changes from number to date to text below, and a plan kept from the
    // earlier run would not fit.
    auto statement = m_admin->prepare("select $1");
    statement->bind(1, Variant(5));
    EXPECT_EQ(column(*statement), std::vector<Variant>{Variant(5)});
    statement->bind(1, Variant::fromDateTime(day(2024, 5, 1)));
    statement->execute();
    EXPECT_EQ(column(*statement), std::vector<Variant>{Variant::fromDateTime(day(2024, 5, 1))});
    statement->bind(1, Variant("x"));
    // No execute() this time: reading after a new bind has to start a new run by itself.
    EXPECT_EQ(column(*statement), std::vector<Variant>{Variant("x")});
}

} // namespace
} // namespace erpdb::postgresql::test
