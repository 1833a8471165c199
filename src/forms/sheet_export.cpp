/*
 * Writes the records of a source to a one-sheet workbook in either of two ways. One turns each
 * value into text and decides from that text whether the cell is a number, a date or plain text,
 * widening columns as it goes. The other trusts the field's kind and reads the value directly.
 * Both put titles in row 0 and records from row 1 on, leave null fields without a cell, and finish
 * with save().
 */
#include "sheet_export.h"

#include "db/datetime.h"
#include "platform/xlsx/sheet_writer.h"
#include "record_source.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

constexpr double kHeaderWidthMargin = 3;
constexpr double kValueWidthMargin = 10;

// Length in characters of a UTF-8 text.
double characterCount(const std::string &text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted: "ção" has 5 bytes but
    // counts as 3.
    double count = 0;
    for (const unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Accepts a text as a number only if formatting the number gives the same text back. With ',' as
// separator, "12,5" becomes "12.5" and parses as 12.5, while "12.5" is refused at its point.
std::optional<double> numberFromText(std::string_view text, const erpdb::FormatSettings &settings)
{
    // The user's decimal separator becomes '.'; any other '.' is not part
    // of a number as the user writes it.
    const std::string &separator = settings.decimalSeparator;
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (!separator.empty() && text.substr(i, separator.size()) == separator) {
            plain += '.';
            i += separator.size();
        } else if (text[i] == '.') {
            return std::nullopt;
        } else {
            plain += text[i++];
        }
    }
    double value = 0;
    const char *end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    // The parse must use up the whole text, so "12 kg" is not taken as 12.
    if (error != std::errc() || stop != end || plain.empty())
        return std::nullopt;
    // This comparison protects codes: "007" parses as 7, and if that formats as "7" the text stays
    // as it was, zeros included.
    if (erpdb::formatNumber(value, settings) != text)
        return std::nullopt;
    return value;
}

// Reads `minDigits` to `maxDigits` digits at `pos` and moves past them.
std::optional<int> digitsAt(std::string_view text, std::size_t &pos, std::size_t minDigits,
                            std::size_t maxDigits)
{
    // On failure `pos` may already have moved, so callers give up instead of trying another
    // reading from there. They ask for at most 4 digits, which keeps `value` far from overflow.
    std::size_t count = 0;
    int value = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < minDigits)
        return std::nullopt;
    return value;
}

bool takeChar(std::string_view text, std::size_t &pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Reads day/month/year with an optional time. "5/3/2024 14:30" gives 5 March 2024 at 14:30:00,
// whereas "31/02/2024" fails the calendar check and "5/3/24" lacks a four-digit year.
std::optional<double> dateFromText(std::string_view text)
{
    std::size_t pos = 0;
    erpdb::CivilDateTime dt;
    const auto day = digitsAt(text, pos, 1, 2);
    if (!day || !takeChar(text, pos, '/'))
        return std::nullopt;
    const auto month = digitsAt(text, pos, 1, 2);
    if (!month || !takeChar(text, pos, '/'))
        return std::nullopt;
    const auto year = digitsAt(text, pos, 4, 4);
    if (!year || !erpdb::isValidDate(*year, *month, *day))
        return std::nullopt;
    dt.year = *year;
    dt.month = *month;
    dt.day = *day;
    // Once a space follows the date, hour and minute are required, so a date with a trailing space
    // remains text.
    if (takeChar(text, pos, ' ')) {
        const auto hour = digitsAt(text, pos, 1, 2);
        if (!hour || *hour > 23 || !takeChar(text, pos, ':'))
            return std::nullopt;
        const auto minute = digitsAt(text, pos, 2, 2);
        if (!minute || *minute > 59)
            return std::nullopt;
        // Seconds may be left out and then count as 0, but a second ':' makes two digits
        // compulsory.
        std::optional<int> second = 0;
        if (takeChar(text, pos, ':'))
            second = digitsAt(text, pos, 2, 2);
        if (!second || *second > 59)
            return std::nullopt;
        dt.hour = *hour;
        dt.minute = *minute;
        dt.second = *second;
    }
    // Leftover characters refuse the whole text: in "01/02/20245" the year stops at 2024 and the
    // final 5 remains.
    if (pos != text.size())
        return std::nullopt;
    return erpdb::toDayCount(dt);
}

int exportedColumns(const RecordSource &records, int columnCount)
{
    // Zero stands for all fields. Another count is used as given, so the caller must keep it
    // within the source's fields.
    return columnCount == 0 ? records.fieldCount() : columnCount;
}

} // namespace

TextCell classifyText(std::string_view text, const erpdb::FormatSettings &settings)
{
    if (const auto number = numberFromText(text, settings))
        return {TextCell::Kind::Number, *number};
    if (const auto days = dateFromText(text))
        return {TextCell::Kind::DateTime, *days};
    return {};
}

void writeSheetByValueText(RecordSource &records, const std::string &path, int columnCount)
{
    xlsx::SheetWriter sheet(path, ExportSheetName);
    const int columns = exportedColumns(records, columnCount);
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first; the
    // column loops then do nothing.
    std::vector<double> widths(static_cast<std::size_t>(std::max(columns, 0)),
                               xlsx::DefaultColumnWidth);
    int row = 1;
    for (bool more = records.first(); more; more = records.next(), ++row) {
        // The header comes with the first record; rows are written in order.
        for (int c = 0; row == 1 && c < columns; ++c) {
            const std::string name = records.displayName(c);
            double &width = widths[static_cast<std::size_t>(c)];
            // Widths only grow, and the margin is added just when a text does not fit. A
            // 40-character title in a narrower column sets 43; a value of 42 then changes nothing,
            // and one of 50 sets 60.
            if (width < characterCount(name))
                width = characterCount(name) + kHeaderWidthMargin;
            sheet.writeText(0, c, name);
        }
        for (int c = 0; c < columns; ++c) {
            if (records.isNull(c))
                continue;
            const std::string text = records.text(c);
            double &width = widths[static_cast<std::size_t>(c)];
            if (width < characterCount(text))
                width = characterCount(text) + kValueWidthMargin;
            // The field's own type plays no part here: a text field holding "123" can become a
            // number cell.
            const TextCell cell = classifyText(text);
            switch (cell.kind) {
            case TextCell::Kind::Number: sheet.writeNumber(row, c, cell.value); break;
            case TextCell::Kind::DateTime: sheet.writeDateTime(row, c, cell.value); break;
            case TextCell::Kind::Text: sheet.writeText(row, c, text); break;
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        // Only widened columns are set, and before save(), so that the widths are part of what is
        // saved.
        if (widths[static_cast<std::size_t>(c)] != xlsx::DefaultColumnWidth)
            sheet.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    }
    sheet.save();
}

int writeSheetByFieldType(RecordSource &records, const std::string &path)
{
    xlsx::SheetWriter sheet(path, ExportSheetName);
    const int columns = records.fieldCount();
    std::vector<RecordSource::Kind> kinds;
    for (int c = 0; c < columns; ++c) {
        // Titles are written before any record is read, so an empty source still gives a sheet
        // with its header.
        sheet.writeText(0, c, records.displayName(c));
        kinds.push_back(records.kind(c));
    }
    int row = 1;
    for (bool more = records.first(); more; more = records.next(), ++row) {
        for (int c = 0; c < columns; ++c) {
            if (records.isNull(c))
                continue;
            switch (kinds[static_cast<std::size_t>(c)]) {
            case RecordSource::Kind::Number: sheet.writeNumber(row, c, records.number(c)); break;
            case RecordSource::Kind::DateTime:
                sheet.writeDateTime(row, c, records.dateTime(c));
                break;
            case RecordSource::Kind::Other: sheet.writeText(row, c, records.displayText(c)); break;
            }
        }
    }
    sheet.save();
    // `row` ends one past the last record written: after 3 records it is 4, and the result is 3.
    return row - 1;
}
