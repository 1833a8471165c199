/*
 * Writes a one-sheet workbook through libxlsxwriter and turns its error codes, and the output
 * file's errors, into WriterError. The constructor opens the output file, the workbook and the
 * sheet in that order; the write methods fill cells; save() closes the workbook and only then
 * commits the file. Each of them puts the numeric "C" locale on the thread with a LocaleScope
 * before calling the library. save() gives up the workbook, so no cell may be written and no
 * second save made after it.
 */
#include "sheet_writer.h"

#include "db/datetime.h"
#include "platform/files/output_file.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace xlsx {
namespace {

// Day 61 is 1900-03-01 in both counts; before it the spreadsheet counts a
// 29 February 1900 that never was.
constexpr double kFirstSharedDay = 61;
constexpr double kSecondsPerDay = 86400;

// Compares whole seconds, so rounding noise makes no time: a fraction of 0.5 gives 43200 and
// counts, while 0.999999 gives 86399.91, rounds to 86400 and passes for midnight.
bool hasTimeOfDay(double days)
{
    const double seconds = std::round((days - std::floor(days)) * kSecondsPerDay);
    return seconds != 0 && seconds != kSecondsPerDay;
}

std::string dateText(double days)
{
    // Day count 2.5 gives "01/01/1900 12:00:00" and 2 gives "01/01/1900".
    const erpdb::CivilDateTime dt = erpdb::fromDayCount(days);
    char text[32];
    if (dt.hour || dt.minute || dt.second)
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", dt.day, dt.month, dt.year,
                      dt.hour, dt.minute, dt.second);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", dt.day, dt.month, dt.year);
    return text;
}

// The spreadsheet library writes numbers with printf, whose decimal point
// follows LC_NUMERIC: under a locale with a decimal comma the workbook would
// hold "1,5" and not open. Each call into the library therefore runs with
// LC_NUMERIC at "C" through uselocale(), which changes the calling thread
// alone and only for the call: the host process, its other threads and the
// rest of this one keep their locale.
} // namespace

class SheetWriter::NumericCLocale {
public:
    NumericCLocale()
    {
        // uselocale(0) only asks for the thread's locale. It is copied because newlocale() below
        // consumes its base, and the thread's own must stay intact.
        const locale_t current = ::duplocale(::uselocale(locale_t(0)));
        if (current == locale_t(0))
            throw WriterError("Não foi possível preparar a planilha: " + errorText());
        m_locale = ::newlocale(LC_NUMERIC_MASK, "C", current);
        // On success newlocale() has taken `current` over, so it is freed here on failure alone.
        if (m_locale == locale_t(0)) {
            ::freelocale(current);
            throw WriterError("Não foi possível preparar a planilha: " + errorText());
        }
    }
    ~NumericCLocale() { ::freelocale(m_locale); }
    NumericCLocale(const NumericCLocale &) = delete;
    NumericCLocale &operator=(const NumericCLocale &) = delete;

    locale_t get() const { return m_locale; }

private:
    static std::string errorText() { return std::strerror(errno); }
    locale_t m_locale;
};

namespace {

// Puts a locale in force on this thread for a scope.
class LocaleScope {
public:
    // Scopes nest: writeDateTime() calls writeText(), whose scope puts back "C", and the outer one
    // then puts back the thread's own locale.
    explicit LocaleScope(locale_t locale) : m_previous(::uselocale(locale)) {}
    ~LocaleScope() { ::uselocale(m_previous); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

private:
    locale_t m_previous;
};

} // namespace

SheetWriter::SheetWriter(const std::string &path, const std::string &sheetName)
    : m_path(path), m_numericLocale(std::make_unique<NumericCLocale>())
{
    try {
        m_file = std::make_unique<files::OutputFile>(path);
    } catch (const files::OutputFileError &error) {
        throw WriterError("Não foi possível criar a planilha " + path + ": " + error.what());
    }
    const LocaleScope numeric(m_numericLocale->get());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(m_file->openName().c_str(), &options);
    if (!m_workbook)
        throw WriterError("Não foi possível criar a planilha " + path);
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.c_str());
    if (!m_sheet) {
        // The destructor does not run for a constructor that throws, so the workbook is freed by
        // hand; the smart pointers release what they hold on their own.
        lxw_workbook_free(m_workbook);
        throw WriterError("Não foi possível criar a folha \"" + sheetName + "\" da planilha "
                          + path);
    }
    m_dateFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_dateFormat, "dd/mm/yyyy");
    m_dateTimeFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
}

SheetWriter::~SheetWriter()
{
    const LocaleScope numeric(m_numericLocale->get());
    // Null after save(), which has already had the workbook freed.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void SheetWriter::writeText(int row, int column, const std::string &text)
{
    if (text.empty())
        return;
    const LocaleScope numeric(m_numericLocale->get());
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), nullptr),
          row, column);
}

void SheetWriter::writeNumber(int row, int column, double value)
{
    const LocaleScope numeric(m_numericLocale->get());
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr), row,
          column);
}

void SheetWriter::writeNumber(int row, int column, double value, const std::string &numberFormat)
{
    const LocaleScope numeric(m_numericLocale->get());
    // One format for each distinct string, made at first use and stored through this reference to
    // the map's slot. If the library returns null the slot stays null and the next call tries
    // again.
    lxw_format *&format = m_numberFormats[numberFormat];
    if (!format) {
        format = workbook_add_format(m_workbook);
        if (!format)
            throw WriterError("Não foi possível criar o formato " + numberFormat + " da planilha");
        format_set_num_format(format, numberFormat.c_str());
    }
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format), row,
          column);
}

void SheetWriter::writeDateTime(int row, int column, double days)
{
    const LocaleScope numeric(m_numericLocale->get());
    // Day 60 is 28/02/1900 in this count and 29/02/1900 in the spreadsheet's, so such days go in
    // as text.
    if (days < kFirstSharedDay) {
        writeText(row, column, dateText(days));
        return;
    }
    lxw_format *format = hasTimeOfDay(days) ? m_dateTimeFormat : m_dateFormat;
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), days, format), row,
          column);
}

void SheetWriter::setColumnWidth(int column, double width)
{
    const LocaleScope numeric(m_numericLocale->get());
    // A width has no row; the 0 only fills the error message.
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), 0,
          column);
}

void SheetWriter::save()
{
    const LocaleScope numeric(m_numericLocale->get());
    // Cleared before anything can throw, or the destructor would free the workbook a second time.
    lxw_workbook *workbook = m_workbook;
    // workbook_close frees the workbook whatever it returns.
    m_workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw WriterError("Erro ao gravar a planilha " + m_path + ": " + lxw_strerror(error));
    try {
        // Reached only with the workbook closed and whole under the open name; a failed close
        // throws above, and the path keeps its old file.
        m_file->commit();
    } catch (const files::OutputFileError &error) {
        throw WriterError("Erro ao gravar a planilha " + m_path + ": " + error.what());
    }
}

void SheetWriter::check(int error, int row, int column) const
{
    // The message counts from 1, as a spreadsheet does: cell (0, 0) is reported as (1, 1).
    if (error != LXW_NO_ERROR)
        throw WriterError("Erro ao gravar a célula (" + std::to_string(row + 1) + ", "
                          + std::to_string(column + 1) + ") da planilha " + m_path + ": "
                          + lxw_strerror(lxw_error(error)));
}

} // namespace xlsx
