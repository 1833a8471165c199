#include "sheet_writer.h"

#include "db/datetime.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace xlsx {
namespace {

// Day 61 is 1900-03-01 in both counts; before it the spreadsheet counts a
// 29 February 1900 that never was.
constexpr double kFirstSharedDay = 61;
constexpr double kSecondsPerDay = 86400;

bool hasTimeOfDay(double days)
{
    const double seconds = std::round((days - std::floor(days)) * kSecondsPerDay);
    return seconds != 0 && seconds != kSecondsPerDay;
}

std::string dateText(double days)
{
    const erpdb::CivilDateTime dt = erpdb::fromDayCount(days);
    char text[32];
    if (dt.hour || dt.minute || dt.second)
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", dt.day, dt.month, dt.year,
                      dt.hour, dt.minute, dt.second);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", dt.day, dt.month, dt.year);
    return text;
}

// A new empty file beside `path` ("." and the name and a random suffix), so
// that a workbook is renamed into place only once written whole.
std::string createPartialFile(const std::string &path)
{
    const std::filesystem::path target(path);
    std::string partial =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(partial.data());
    if (fd < 0)
        throw WriterError("Não foi possível criar a planilha " + path + ": "
                          + std::strerror(errno));
    ::close(fd);
    return partial;
}

// The permissions a new file gets from the process's umask, as if it had
// been created by name rather than as a private temporary file.
void giveDefaultPermissions(const std::string &path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0666 & ~mask);
}

} // namespace

SheetWriter::SheetWriter(const std::string &path, const std::string &sheetName)
    : m_path(path), m_partial(createPartialFile(path))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(m_partial.c_str(), &options);
    if (!m_workbook) {
        std::remove(m_partial.c_str());
        throw WriterError("Não foi possível criar a planilha " + path);
    }
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.c_str());
    if (!m_sheet) {
        lxw_workbook_free(m_workbook);
        std::remove(m_partial.c_str());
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
    if (m_workbook)
        lxw_workbook_free(m_workbook);
    if (!m_partial.empty())
        std::remove(m_partial.c_str());
}

void SheetWriter::writeText(int row, int column, const std::string &text)
{
    if (text.empty())
        return;
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), nullptr),
          row, column);
}

void SheetWriter::writeNumber(int row, int column, double value)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr), row,
          column);
}

void SheetWriter::writeNumber(int row, int column, double value, const std::string &numberFormat)
{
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
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), 0,
          column);
}

void SheetWriter::save()
{
    lxw_workbook *workbook = m_workbook;
    // workbook_close frees the workbook whatever it returns.
    m_workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw WriterError("Erro ao gravar a planilha " + m_path + ": " + lxw_strerror(error));
    giveDefaultPermissions(m_partial);
    if (std::rename(m_partial.c_str(), m_path.c_str()) != 0)
        throw WriterError("Erro ao gravar a planilha " + m_path + ": " + std::strerror(errno));
    m_partial.clear();
}

void SheetWriter::check(int error, int row, int column) const
{
    if (error != LXW_NO_ERROR)
        throw WriterError("Erro ao gravar a célula (" + std::to_string(row + 1) + ", "
                          + std::to_string(column + 1) + ") da planilha " + m_path + ": "
                          + lxw_strerror(lxw_error(error)));
}

} // namespace xlsx
