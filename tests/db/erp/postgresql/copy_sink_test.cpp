// The demo rows as COPY text: field encoding, blocks, and the same rows as
// the SQLite file of the same seed.
#include "db/erp/demo_data.h"
#include "db/erp/postgresql/copy_sink.h"
#include "db/erp/postgresql/demo_script.h"
#include "db/erp/postgresql/scram_secret.h"

#include "support/temp_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace erpdb::erp::pg::test {
namespace {

// Keeps what the sink hands over, block by block.
struct RecordingTarget : CopyTarget {
    // Statements are ignored; only the rows are recorded.
    void execute(std::string_view) override {}
    void copy(const std::string &table, std::string_view rows) override
    {
        blocks.emplace_back(table, std::string(rows));
        // Joins the blocks of a table, so a test can check its content without knowing where the
        // sink cut it; blocks keeps the cuts and their order.
        byTable[table] += rows;
    }
    std::vector<std::pair<std::string, std::string>> blocks;
    std::map<std::string, std::string> byTable;
};

TEST(CopySink, EncodesEachFieldAsCopyTextReadsIt)
{
    struct Case {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one fills
        // column 1 at most.
        void (*bind)(demo::RowWriter &);
        const char *expected;
    } cases[] = {
        {"unbound is NULL", [](demo::RowWriter &) {}, "\\N"},
        {"empty text is NULL", [](demo::RowWriter &w) { w.bind(1, ""); }, "\\N"},
        {"integer", [](demo::RowWriter &w) { w.bind(1, std::int64_t{-230001}); }, "-230001"},
        {"weight keeps its decimals", [](demo::RowWriter &w) { w.bind(1, 23.456); }, "23.456"},
        {"whole double", [](demo::RowWriter &w) { w.bind(1, 20.0); }, "20"},
        {"text with the escaped characters", [](demo::RowWriter &w) { w.bind(1, "a\\b\tc\nd\re"); },
         "a\\\\b\\tc\\nd\\re"},
        {"accented text unchanged", [](demo::RowWriter &w) { w.bind(1, "Açougue Ø"); },
         "Açougue Ø"},
        {"a text that looks like NULL stays text", [](demo::RowWriter &w) { w.bind(1, "\\N"); },
         "\\\\N"},
        {"bytes in hex",
         [](demo::RowWriter &w) {
             // The zero byte in the middle shows that the given length counts and not a
             // terminator. The field holds two backslashes before the x: COPY reads them as one,
             // which leaves the hex form that bytea accepts.
             const unsigned char bytes[] = {0x42, 0x4D, 0x00, 0xFF};
             w.bindBlob(1, bytes, 4);
         },
         "\\\\x424d00ff"},
    };
    for (const auto &c : cases) {
        RecordingTarget target;
        CopySink sink(target);
        auto &table = sink.table("KELDA.T", 2);
        c.bind(table);
        // The second column is bound in every case, so the expected line also proves the tab and
        // the line end: an unbound first column gives \N, a tab, 7 and a newline.
        table.bind(2, 7);
        table.run();
        // Rows wait in the sink until a block is full or flush is called, so nothing could be
        // compared before this.
        sink.flush();
        EXPECT_EQ(target.byTable["kelda.t"], std::string(c.expected) + "\t7\n") << c.name;
    }
}

TEST(CopySink, FieldsAreNullAgainAfterEachRow)
{
    RecordingTarget target;
    CopySink sink(target);
    auto &table = sink.table("KELDA_VEN.ROMANEIO", 3);
    table.bind(1, 1).bind(2, "x").bind(3, 2.5).run();
    // Binds column 1 only. Columns 2 and 3 must come out as \N and not repeat "x" and 2.5 from the
    // row before.
    table.bind(1, 2).run();
    sink.flush();
    EXPECT_EQ(target.byTable["kelda_ven.romaneio"], "1\tx\t2.5\n2\t\\N\t\\N\n");
    // Columns count from 1 and the table was opened with three, so 4 is the first number out of
    // range.
    EXPECT_THROW(table.bind(4, 1), std::out_of_range);
}

TEST(CopySink, LargeTablesGoInBlocksOfWholeRowsInOrder)
{
    RecordingTarget target;
    // The box rows add up to 892 characters (9 rows of 8, 90 of 9, one of 10). A limit of 64
    // therefore has to give more than ten blocks, whereas a sink that held everything until flush
    // would give two, one for each table.
    CopySink sink(target, 64);
    auto &boxes = sink.table("KELDA_VEN.ITEM_PEDIDO_LOTE", 2);
    // boxes is still used after this call, so opening another table must not invalidate earlier
    // references.
    auto &loads = sink.table("KELDA_VEN.ROMANEIO", 1);
    std::string expected;
    for (int i = 1; i <= 100; ++i) {
        boxes.bind(1, i).bind(2, "caixa").run();
        expected += std::to_string(i) + "\tcaixa\n";
        // Every tenth box also writes a load, so rows of the two tables arrive mixed and must
        // still end up in their own blocks; 100 boxes give the 10 loads counted at the end.
        if (i % 10 == 0)
            loads.bind(1, i).run();
    }
    sink.flush();
    EXPECT_GT(target.blocks.size(), 10u);
    for (const auto &[table, rows] : target.blocks)
        EXPECT_EQ(rows.back(), '\n') << table << " got a block that ends inside a row";
    EXPECT_EQ(target.byTable["kelda_ven.item_pedido_lote"], expected);
    EXPECT_EQ(std::count(target.byTable["kelda_ven.romaneio"].begin(),
                         target.byTable["kelda_ven.romaneio"].end(), '\n'),
              10);
}

TEST(CopySink, RefusesRoleNamesThatAreNotPlainWords)
{
    RecordingTarget target;
    CopySink sink(target);
    // Role names end up unquoted in the role statements, so just plain words may pass. The list
    // tries a second statement, a quote, an empty name, a leading digit and a letter outside
    // ASCII.
    for (const char *name :
         {"gerente; DROP ROLE erp_admin", "o'brien", "", "1gerente", "ger\xC3\xAAnte"})
        EXPECT_THROW(sink.user(name, "x", PasswordCost::Minimum), std::invalid_argument) << name;
    // The granted role is checked as well as the user.
    EXPECT_THROW(sink.grant("gerente", "kelda_user TO PUBLIC"), std::invalid_argument);
    // A refused call must not leave half a statement behind.
    EXPECT_TRUE(sink.roleStatements().empty());
}

TEST(ScramSecret, IsWhatTheServerDerivesFromThePassword)
{
    // Expected values from an independent PBKDF2/HMAC implementation.
    std::vector<std::uint8_t> salt(16);
    // A fixed salt of the bytes 0 to 15 makes the result repeatable, so it can be compared with a
    // constant.
    for (std::size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(scramSecret("gerente", 4096, salt),
              "SCRAM-SHA-256$4096:AAECAwQFBgcICQoLDA0ODw==$5o3HAgw+itAhqrxIEASv+vXMA1uzv4rQ5U5EbeSb"
              "ngE=:VcCM8Xpa8gL1OmJFVI2PhljBcITzR6BhJainjshRG+s=");
    // The lower edge: an empty password, a single iteration and a short salt.
    EXPECT_EQ(
        scramSecret("", 1, {'s', 'a', 'l', 't'}),
        "SCRAM-SHA-256$1:c2FsdA==$ZLuasIkXZj0o2fqXcPLYzzpuBYpt3tJtvx/2hUNTwXo=:F4IbwS68ORUj5EQ"
        "rkiAz/2EVcQ4SbxB346aV8BbbDbk=");
    // A fresh salt each time: two secrets of one password differ.
    EXPECT_NE(scramSecret("gerente"), scramSecret("gerente"));
    EXPECT_THROW(scramSecret("senha\xC3\xA7"), std::invalid_argument);
}

TEST(DemoScript, HoldsNoPasswordInClearText)
{
    const std::string path = uniqueTempPath("erp_demo_script.sql");
    std::FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    writeDemoScript(out, {50, 3, PasswordCost::Minimum});
    // Closing writes out the buffered text; the stream below would otherwise read an incomplete
    // file.
    std::fclose(out);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    const std::string script = text.str();
    // The demo passwords equal the user names, so look at what follows PASSWORD.
    int passwords = 0;
    // The search text is 10 characters long, so at + 10 is the first character inside the quote,
    // and 14 is the length of the expected prefix.
    for (auto at = script.find("PASSWORD '"); at != std::string::npos;
         at = script.find("PASSWORD '", at + 1), ++passwords)
        EXPECT_EQ(script.compare(at + 10, 14, "SCRAM-SHA-256$"), 0) << script.substr(at, 40);
    // Guards the loop above, which would pass without checking anything if the script held no
    // PASSWORD at all.
    EXPECT_EQ(passwords, 3);
    EXPECT_EQ(script.find("KX7Q2M9PL4RT8WZ3NB6VD5HJ1CY0F"), std::string::npos);
    EXPECT_NE(script.find("ALTER ROLE gerente LOGIN NOINHERIT PASSWORD 'SCRAM-SHA-256$4096:"),
              std::string::npos);
    EXPECT_NE(script.find("GRANT kelda_user TO convidado;"), std::string::npos);
}

// One SQLite value as the COPY text of the same value.
std::string copyText(sqlite3_stmt *stmt, int column)
{
    // Goes by the type of the stored value and not by the declared column type. The encoding is
    // written out here a second time, so a mistake in the sink is not repeated in the expected
    // text.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return "\\N";
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: {
        char text[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double: 23.456 stays "23.456" and 20.0 becomes "20". It adds no terminator, so the
        // string is built from the two pointers.
        const auto end =
            std::to_chars(text, text + sizeof text, sqlite3_column_double(stmt, column)).ptr;
        return std::string(text, end);
    }
    case SQLITE_BLOB: {
        static const char digits[] = "0123456789abcdef";
        std::string hex = "\\\\x";
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(stmt, column));
        // High half of the byte first, so 0x4D becomes "4d".
        for (int i = 0; i < sqlite3_column_bytes(stmt, column); ++i)
            hex += {digits[bytes[i] >> 4], digits[bytes[i] & 0xF]};
        return hex;
    }
    default: {
        std::string text;
        for (char c :
             std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)))) {
            switch (c) {
            case '\\': text += "\\\\"; break;
            case '\t': text += "\\t"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            default: text += c;
            }
        }
        return text;
    }
    }
}

// Sorting makes the comparison independent of row order, while repeated rows stay and still have
// to match in number. A line is one whole row because newlines inside a text are escaped.
std::vector<std::string> sortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(DemoRows, CopyTextHoldsTheSameRowsAsTheSqliteFile)
{
    // Both writers get the same box count and seed; without that the rows would not be comparable.
    const DemoOptions options{400, 11, PasswordCost::Minimum};
    RecordingTarget target;
    CopySink sink(target);
    writeDemoRows(sink, options);
    sink.flush();

    const std::string path = uniqueTempPath("erp_demo_rows.db");
    std::filesystem::remove(path);
    createDemoDatabase(path, options);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *tables = nullptr;
    // Leaves out tables that have no COPY rows, such as ERPDB.USERS, and SQLite's own. The count
    // at the end would fail if the sink did send rows for one of them.
    sqlite3_prepare_v2(db, R"(SELECT name FROM sqlite_schema WHERE type = 'table'
                              AND name NOT LIKE 'ERPDB.%' AND name <> 'KELDA.MENSAGEM_ERRO'
                              AND name NOT LIKE 'sqlite_%' ORDER BY name)",
                       -1, &tables, nullptr);
    int compared = 0;
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(tables, 0));
        sqlite3_stmt *rows = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\"").c_str(), -1, &rows, nullptr),
            SQLITE_OK);
        std::string text;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            // SELECT * follows the column order of the table, so a sink that bound two columns the
            // wrong way round would show up as differing lines.
            for (int c = 0; c < sqlite3_column_count(rows); ++c)
                text += (c > 0 ? "\t" : "") + copyText(rows, c);
            text += '\n';
        }
        sqlite3_finalize(rows);
        const auto copied = target.byTable.find(objectName(name));
        // ASSERT and not EXPECT, since the next line reads through the iterator.
        ASSERT_NE(copied, target.byTable.end()) << name << " has no COPY rows";
        EXPECT_EQ(sortedLines(copied->second), sortedLines(text)) << name;
        ++compared;
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    std::filesystem::remove(path);
    // The loop proves that each table read from the file is in the COPY text. Equal numbers then
    // prove the other direction, that the COPY text holds no further table.
    EXPECT_EQ(compared, static_cast<int>(target.byTable.size()))
        << "a table of the COPY text is missing from the SQLite file";
}

} // namespace
} // namespace erpdb::erp::pg::test
