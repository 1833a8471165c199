/*
 * Tests how records become typed spreadsheet cells, first for single texts through classifyText,
 * then for whole files. Each successful export test fills records in memory, writes them to the
 * fixture's temporary path and reads the file back, so the checks see the cells, formats and
 * widths as stored. The export by value text types a cell by what its text looks like, widens
 * columns and leaves an empty dataset without a header. The export by field type goes by the
 * field's kind, sets no widths and writes the header even when there are no records.
 */
#include "forms/sheet_export.h"
#include "memory_records.h"
#include "platform/xlsx/sheet_writer.h"
#include "support/temp_path.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = RecordSource::Kind;
using erpdb::Variant;

constexpr double kFeb1st2026 = 46054; // the spreadsheet's day number
// A time is a fraction of a day added to the day number, so 06:30 on 1 February 2026 is 46054 +
// 0.2708.
constexpr double kHalfPastSix = 6.5 / 24;
// A day number without a fraction is expected with the first format, one with a time of day with
// the second.
const QString kDate = QStringLiteral("dd/mm/yyyy");
const QString kDateTime = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// The file keeps a column width with the cell padding added (5 pixels of
// 7 per character).
constexpr double kPadding = 0.71;

// One text, the decimal separator of the user who sees it, and the cell expected from it. The
// value counts only for numbers and dates; the 0 in the Text rows is never compared.
struct TextCase {
    const char *name;
    const char *text;
    char decimalSeparator;
    TextCell::Kind kind;
    double value;
};

class ClassifyText : public testing::TestWithParam<TextCase> {};

TEST_P(ClassifyText, TypesTheCellByItsText)
{
    const TextCase &c = GetParam();
    const TextCell cell = classifyText(c.text, {std::string(1, c.decimalSeparator), "."});
    EXPECT_EQ(cell.kind, c.kind);
    if (c.kind != TextCell::Kind::Text) {
        EXPECT_DOUBLE_EQ(cell.value, c.value);
    }
}

// The names become part of the test names, so each must be unique and made of letters and digits.
// The rule behind the number rows is that a cell must show again exactly what was typed:
// 12345678901234567 lies above 2^53, where a double holds only even integers, and would come back
// as ...568, so it stays text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClassifyText,
    testing::Values(TextCase{"Integer", "123", '.', TextCell::Kind::Number, 123},
                    TextCase{"NegativeDecimal", "-4.5", '.', TextCell::Kind::Number, -4.5},
                    TextCase{"UserDecimalComma", "4,5", ',', TextCell::Kind::Number, 4.5},
                    // A point is no decimal separator for a comma user.
                    TextCase{"PointForCommaUser", "4.5", ',', TextCell::Kind::Text, 0},
                    // Numbers that would not show as the same text lose characters.
                    TextCase{"LeadingZeros", "00123", '.', TextCell::Kind::Text, 0},
                    TextCase{"TrailingZero", "1.50", '.', TextCell::Kind::Text, 0},
                    TextCase{"SeventeenDigits", "12345678901234567", '.', TextCell::Kind::Text, 0},
                    TextCase{"PlusSign", "+5", '.', TextCell::Kind::Text, 0},
                    TextCase{"Date", "01/02/2026", '.', TextCell::Kind::DateTime, kFeb1st2026},
                    TextCase{"ShortDayAndMonth", "1/2/2026", '.', TextCell::Kind::DateTime,
                             kFeb1st2026},
                    TextCase{"DateAndTime", "01/02/2026 06:30:00", '.', TextCell::Kind::DateTime,
                             kFeb1st2026 + kHalfPastSix},
                    TextCase{"DateAndTimeWithoutSeconds", "01/02/2026 06:30", '.',
                             TextCell::Kind::DateTime, kFeb1st2026 + kHalfPastSix},
                    TextCase{"ImpossibleDate", "31/02/2026", '.', TextCell::Kind::Text, 0},
                    TextCase{"ImpossibleTime", "01/02/2026 24:00:00", '.', TextCell::Kind::Text, 0},
                    TextCase{"DateWithTail", "01/02/2026x", '.', TextCell::Kind::Text, 0},
                    TextCase{"Word", "Picanha", '.', TextCell::Kind::Text, 0},
                    TextCase{"Empty", "", '.', TextCell::Kind::Text, 0}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

class SheetExport : public testing::Test {
protected:
    // Runs after failed checks too. Removing a path that was never written is no error, which the
    // test of the unwritable file relies on.
    ~SheetExport() override { std::filesystem::remove(path); }
    XlsxWorkbook read() const { return readXlsx(QString::fromStdString(path)); }

    std::string path = uniqueTempPath("sheet-export.xlsx");
};

// The two records differ on purpose within a column: C holds a date and then a date with a time,
// so the format has to be chosen cell by cell and not once for the column. The 0 passed as the
// column count exports all six fields.
TEST_F(SheetExport, ByValueTextTypesCellsByTheirTextsAndWidensColumns)
{
    MemoryRecords records(
        {{"CODIGO"}, {"QTDE"}, {"DATA"}, {"DESCRICAO_DO_PRODUTO"}, {"OBS"}, {"PESO", Kind::Number}},
        {{"00123", "123", "01/02/2026", "Picanha", Variant::null(), 12.5},
         {"123456789012345678", "7", "01/02/2026 06:30:00", "Contra filé resfriado a vácuo 1kg",
          "x", 3.0}});
    writeSheetByValueText(records, path, 0);

    const XlsxWorkbook book = read();
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    EXPECT_EQ(book.at("A1").text, "CODIGO");
    EXPECT_EQ(book.at("D1").text, "DESCRICAO_DO_PRODUTO");
    EXPECT_TRUE(book.at("A2").isText);
    EXPECT_EQ(book.at("A2").text, "00123");
    // With 18 digits the code is longer than a double can keep exactly, so it has to stay text
    // although it is all digits.
    EXPECT_EQ(book.at("A3").text, "123456789012345678");
    EXPECT_FALSE(book.at("B2").isText);
    EXPECT_EQ(book.at("B2").number, 123);
    EXPECT_EQ(book.at("C2").number, kFeb1st2026);
    EXPECT_EQ(book.at("C2").format, kDate);
    EXPECT_DOUBLE_EQ(book.at("C3").number, kFeb1st2026 + kHalfPastSix);
    EXPECT_EQ(book.at("C3").format, kDateTime);
    EXPECT_EQ(book.at("D3").text, "Contra filé resfriado a vácuo 1kg");
    EXPECT_FALSE(book.has("E2")) << "a null writes nothing";
    EXPECT_EQ(book.at("F2").number, 12.5);

    // A: 18 characters in the second record (+10). B, E, F: nothing longer
    // than the default width. C: 10 characters (+10), then 19, which fits.
    // D: the 20-character title (+3), then 33 characters (+10).
    const QMap<int, double> expected{{1, 28}, {3, 20}, {4, 43}};
    // Stops the test when the set of widened columns differs, so the loop below looks up only
    // columns the file really has. Column A, for example, is expected at 28 + 0.71 = 28.71.
    ASSERT_EQ(book.widths.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_NEAR(book.widths[it.key()], it.value() + kPadding, 0.01) << "column " << it.key();
}

// Ten fields with three asked for must give the header and the value of F1 to F3 and nothing from
// D on.
TEST_F(SheetExport, ByValueTextExportsOnlyTheLeadingColumnsAsked)
{
    std::vector<MemoryRecords::Field> fields;
    std::vector<Variant> row;
    for (int i = 1; i <= 10; ++i) {
        fields.push_back({"F" + std::to_string(i)});
        row.push_back("v" + std::to_string(i));
    }
    MemoryRecords records(fields, {row});
    writeSheetByValueText(records, path, 3);

    const XlsxWorkbook book = read();
    EXPECT_EQ(book.cells.keys(), QStringList({"A1", "A2", "B1", "B2", "C1", "C2"}));
}

// Both exports write to the same path, so the second must replace the first file completely; the
// workbook is read again after each.
TEST_F(SheetExport, AnEmptyDatasetGivesNoHeaderByValueTextAndOnlyTheHeaderByFieldType)
{
    MemoryRecords records({{"CODIGO"}, {"PESO", Kind::Number}}, {});
    writeSheetByValueText(records, path, 0);
    XlsxWorkbook book = read();
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    EXPECT_TRUE(book.cells.isEmpty());

    writeSheetByFieldType(records, path);
    book = read();
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    EXPECT_EQ(book.cells.keys(), QStringList({"A1", "B1"}));
    EXPECT_EQ(book.at("B1").text, "PESO");
}

// The first two columns have no kind given and hold texts that the export by value text would turn
// into a number and a date; here they must stay as they are. The second record is null in every
// column, once for each kind used.
TEST_F(SheetExport, ByFieldTypeTypesCellsByTheFieldKindAndLeavesNullsEmpty)
{
    // Day 16 counts from 30 December 1899, which gives 15 January 1900. The spreadsheet counts a
    // 29 February 1900 that never was, so before March 1900 its number is one lower, 15 for this
    // day. The export is expected to write such a date as text, checked in D5, since the unchanged
    // number would show the wrong day.
    const double jan15th1900 = 16; // day count; the spreadsheet's own count differs here
    MemoryRecords records(
        {{"CODIGO"}, {"DATA_TEXTO"}, {"PESO", Kind::Number}, {"EMBARQUE", Kind::DateTime}},
        {{"00123", "01/02/2026", 12.5, Variant::fromDateTime(kFeb1st2026)},
         {Variant::null(), Variant::null(), Variant::null(), Variant::null()},
         {"123", "x", 7.0, Variant::fromDateTime(kFeb1st2026 + kHalfPastSix)},
         {"", "", -1.25, Variant::fromDateTime(jan15th1900)}});
    writeSheetByFieldType(records, path);

    const XlsxWorkbook book = read();
    EXPECT_EQ(book.at("A1").text, "CODIGO");
    EXPECT_EQ(book.at("D1").text, "EMBARQUE");
    // Texts stay texts whatever they look like.
    EXPECT_EQ(book.at("A2").text, "00123");
    EXPECT_EQ(book.at("B2").text, "01/02/2026");
    EXPECT_EQ(book.at("A4").text, "123");
    EXPECT_EQ(book.at("C2").number, 12.5);
    EXPECT_EQ(book.at("D2").number, kFeb1st2026);
    EXPECT_EQ(book.at("D2").format, kDate);
    for (const char *empty : {"A3", "B3", "C3", "D3"})
        EXPECT_FALSE(book.has(empty)) << empty << ": a null is no zero and no zero date";
    EXPECT_DOUBLE_EQ(book.at("D4").number, kFeb1st2026 + kHalfPastSix);
    EXPECT_EQ(book.at("D4").format, kDateTime);
    EXPECT_EQ(book.at("C5").number, -1.25);
    EXPECT_EQ(book.at("D5").text, "15/01/1900");
    EXPECT_TRUE(book.widths.isEmpty());
}

TEST_F(SheetExport, AFileThatCannotBeWrittenRaisesTheWritersError)
{
    MemoryRecords records({{"CODIGO"}}, {{"1"}});
    // Only the parent folder is missing, so the failure comes from creating the file and not from
    // the records, which are valid.
    const std::string missing = uniqueTempPath("no-such-folder") + "/out.xlsx";
    EXPECT_THROW(writeSheetByFieldType(records, missing), xlsx::WriterError);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
