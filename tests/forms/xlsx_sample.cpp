// Writes the two kinds of export of a few known records into a folder, for
// a reader written by others to check (xlsx_readback.py):
//   xlsx_sample FOLDER  ->  FOLDER/by_type.xlsx, FOLDER/by_text.xlsx
#include "forms/sheet_export.h"
#include "memory_records.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlsx_sample FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    using Kind = RecordSource::Kind;
    using erpdb::Variant;
    const double feb1st2026 = 46054;
    const double halfPastSix = 6.5 / 24;
    MemoryRecords records(
        {{"CODIGO"},
         {"QTDE"},
         {"DATA_TEXTO"},
         {"PESO", Kind::Number},
         {"EMBARQUE", Kind::DateTime},
         {"DESCRICAO"}},
        {{"00123", "123", "01/02/2026", 12.5, Variant::fromDateTime(feb1st2026), "Picanha"},
         {"42", "7", "01/02/2026 06:30:00", Variant::null(),
          Variant::fromDateTime(feb1st2026 + halfPastSix), "Contra filé à vácuo"}});
    try {
        writeSheetByFieldType(records, folder + "/by_type.xlsx");
        writeSheetByValueText(records, folder + "/by_text.xlsx", 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
