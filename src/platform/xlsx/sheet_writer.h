// A workbook of one worksheet written row by row in constant memory: each
// row goes to a temporary file as soon as the next one starts, so a million
// rows cost what ten do. Rows must therefore come in ascending order; cells
// of one row in any order. Texts are UTF-8.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace files {
class OutputFile;
}

namespace xlsx {

// A failure of the writer, with its own message.
class WriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The width of a column nobody has set, in characters.
inline constexpr double DefaultColumnWidth = 8.43;

class SheetWriter {
public:
    // Nothing is written to `path` before save(): the workbook goes to an
    // output file that takes the name only when whole (see OutputFile);
    // raises WriterError when the folder cannot take one.
    SheetWriter(const std::string &path, const std::string &sheetName);
    // Without save(), the workbook is dropped and the file left untouched.
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // Row and column indexes from 0. An empty text leaves the cell empty.
    void writeText(int row, int column, const std::string &text);
    void writeNumber(int row, int column, double value);
    // A number shown with a number format of the spreadsheet ("0.000").
    void writeNumber(int row, int column, double value, const std::string &numberFormat);
    // A date-time as a day count from 1899-12-30: shown "dd/mm/yyyy", with
    // the time when it is not midnight. The spreadsheet counts days the same
    // way only from March 1900 on; an earlier date is written as its text.
    void writeDateTime(int row, int column, double days);
    void setColumnWidth(int column, double width);

    // Writes the file whole, in place of any older one, or throws
    // WriterError and leaves the path as it was.
    void save();

private:
    class NumericCLocale;

    void check(int error, int row, int column) const;

    std::string m_path;
    std::unique_ptr<NumericCLocale> m_numericLocale;
    std::unique_ptr<files::OutputFile> m_file;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_dateFormat = nullptr;
    lxw_format *m_dateTimeFormat = nullptr;
    std::map<std::string, lxw_format *> m_numberFormats; // owned by the workbook
};

} // namespace xlsx
