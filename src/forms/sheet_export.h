// Spreadsheet files from the records of a dataset, without any window: one
// worksheet named "Relatório", saved over any file at the path. Errors of
// the dataset or the writer propagate.
#pragma once

#include "db/display_format.h"

#include <string>
#include <string_view>

class RecordSource;

inline const std::string ExportSheetName = "Relatório";

// What a value's text turns into when the text decides the cell's type.
struct TextCell {
    enum class Kind { Number, DateTime, Text };
    Kind kind = Kind::Text;
    double value = 0; // the number, or the date-time as a day count
};

// A number when the text reads as one with the user's decimal separator and
// that number shows as the very same text ("123", "-4,5"), so that codes
// such as "00123" or long digit strings keep every character; else a date
// when it reads as "dd/mm/yyyy" with an optional time "hh:nn[:ss]"; else a
// text.
TextCell classifyText(std::string_view text,
                      const erpdb::FormatSettings &settings = erpdb::formatSettings());

// Cells typed by their texts (classifyText) from the first `columnCount`
// fields (0: all). The header of display names is written with the first
// record, so no records give an empty sheet. Columns start at the default
// width; a display name longer than its column's width makes it that
// length + 3, a value text longer than it makes it that length + 10; nulls
// stay empty and widen nothing.
void writeSheetByValueText(RecordSource &records, const std::string &path, int columnCount);

// A header row of every field's display name, then one row per record with
// numbers, date-times and display texts by the field's kind; a null is an
// empty cell. Returns the number of records written.
int writeSheetByFieldType(RecordSource &records, const std::string &path);
