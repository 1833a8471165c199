// The printable form's spreadsheet export (exportar_excel2) against
// libxlsxwriter writing the same cells directly, both in constant-memory
// mode: 100,000 boxes x 30 columns of a demo database query (numbers,
// texts, dates), cells per second and the ratio of the two times; then the
// peak memory of the export's writer path over generated records of 10,000
// to 1,000,000 rows, each size in a child process of its own, beside the
// direct writer's.
//
//   xlsx_export_bench [FILE [ROWS]]      all measurements; FILE a demo database
//                                        of 100,000 boxes (made and removed
//                                        when not given), ROWS the largest
//                                        memory run (default 1,000,000)
//   xlsx_export_bench memory ROWS MODE   one child run (MODE export|direct);
//                                        prints the peak memory in kB
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erpdb.h"
#include "db/query.h"
#include "forms/print_form5.h"
#include "forms/record_source.h"
#include "forms/sheet_export.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/recorders.h"

#include "support/measure.h"

#include <QApplication>
#include <QProcess>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The size of the demo database made here; a database given by the caller is measured at whatever
// size it has.
constexpr int kRows = 100000;
// Has to stay the number of columns in kBoxColumns, since the generated records imitate that
// query.
constexpr int kColumns = 30;
// Also the number of messages that timing expects, one from each export.
constexpr int kRounds = 3;
constexpr double kAimRatio = 1.3;

// CPU time of this thread (user and system): steadier than wall time on a
// shared machine, and all the work measured runs on this thread.
double cpuSeconds()
{
    // The clock's starting point has no meaning here; only the difference of two readings on the
    // same thread is used.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The process's own peak resident memory (VmHWM): unlike the rusage
// figure, it does not carry over the parent's peak across fork and exec.
long peakKilobytes()
{
    // The line reads like "VmHWM:   51200 kB". atol starts after the 6 characters of the label,
    // skips the blanks and stops at the unit, giving 51200. The mark never falls while the program
    // runs, so it is read after the work. Without such a line the answer is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Only builds a name and creates nothing. The process number keeps a parent, its children and
// parallel runs from writing to one another's files. The demo database gets its name here too,
// extension included.
std::string tempPath(const std::string &name)
{
    return (std::filesystem::temp_directory_path()
            / (name + "-" + std::to_string(::getpid()) + ".xlsx"))
        .string();
}

// 30 columns of one box: 12 numbers, 10 texts, 8 dates.
const std::vector<std::string> kBoxColumns = {
    "SELECT ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE,",
    "       PESO * 2 AS PESO2, PESO + 1 AS PESO3, PESO / 3 AS PESO4, QUANTIDADE * 10 AS Q2,",
    "       ID_ITEM_PEDIDO_LOTE + 7 AS N1, SEQUENCIAL_PRODUTO * 3 AS N2, PESO * 1.5 AS N3,",
    "       NUMERO_CAIXA, 'CX ' || NUMERO_CAIXA AS T1, NUMERO_CAIXA || '-A' AS T2,",
    "       'Caixa resfriada ' || NUMERO_CAIXA AS T3, 'L' || SEQUENCIAL_PRODUTO AS T4,",
    "       'Produto ' || SEQUENCIAL_PRODUTO AS T5, 'Pedido ' || SEQUENCIAL_ITEM_PEDIDO AS T6,",
    "       'Embarque' AS T7, NUMERO_CAIXA || '/' || SEQUENCIAL_PRODUTO AS T8, 'Kg' AS T9,",
    "       DATA_MOVIMENTACAO, DATA_MOVIMENTACAO + 1 AS D1, DATA_MOVIMENTACAO - 1 AS D2,",
    "       DATA_MOVIMENTACAO + 2 AS D3, DATA_MOVIMENTACAO + 7 AS D4, DATA_MOVIMENTACAO - 7 AS D5,",
    "       DATA_MOVIMENTACAO + 30 AS D6, DATA_MOVIMENTACAO - 30 AS D7",
    "  FROM KELDA_VEN.ITEM_PEDIDO_LOTE"};

// One cell as the direct writer gets it.
struct Cell {
    // The kind decides which member counts: value for numbers and dates, text for the rest.
    RecordSource::Kind kind;
    // A null cell is kept in the list but never written.
    bool null;
    double value;
    std::string text;
};

// Reads every cell of the records once, so that the direct writer is timed
// on writing alone.
std::vector<Cell> cellsOf(RecordSource &records, std::vector<std::string> &header)
{
    std::vector<Cell> cells;
    for (int c = 0; c < records.fieldCount(); ++c)
        header.push_back(records.displayName(c));
    // The cells go into one flat list, row after row, and nulls take their place as well.
    // directWrite finds row and column from the index alone, so skipping a cell here would shift
    // all that follow.
    for (bool more = records.first(); more; more = records.next()) {
        for (int c = 0; c < records.fieldCount(); ++c) {
            Cell cell{records.kind(c), records.isNull(c), 0, {}};
            if (cell.kind == RecordSource::Kind::Number)
                cell.value = records.number(c);
            else if (cell.kind == RecordSource::Kind::DateTime)
                cell.value = records.dateTime(c);
            else
                cell.text = records.displayText(c);
            cells.push_back(std::move(cell));
        }
    }
    return cells;
}

// libxlsxwriter alone: the same header, cells and date formats.
class DirectWriter {
public:
    explicit DirectWriter(const std::string &path)
    {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter writes a row out once a later one begins and cannot go back
        // to it. The callers must therefore send the header first and then the rows in rising
        // order.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(path.c_str(), &options);
        m_sheet = workbook_add_worksheet(m_book, "Relatório");
        // A sheet stores dates as plain numbers; without one of these two formats the reader would
        // see a day count such as 46000.
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "dd/mm/yyyy");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
    }
    void header(int column, const std::string &name)
    {
        worksheet_write_string(m_sheet, 0, lxw_col_t(column), name.c_str(), nullptr);
    }
    void cell(int row, int column, RecordSource::Kind kind, double value, const char *text)
    {
        // The text matters only for Kind::Other and the value only for the other kinds, so callers
        // may pass anything for the one not used. Row 0 belongs to the header; data starts at row
        // 1.
        switch (kind) {
        case RecordSource::Kind::Number:
            worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
            break;
        case RecordSource::Kind::DateTime:
            // A whole value is a date alone and a fraction brings the time: 46000 shows the day
            // only, 46000.5 the same day with 12:00:00.
            worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value,
                                   value == double(long(value)) ? m_date : m_dateTime);
            break;
        case RecordSource::Kind::Other:
            worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text, nullptr);
            break;
        }
    }
    // Must be called once, as the last call: workbook_close assembles the file and frees the book
    // with its sheet and formats, so the pointers are dead afterwards. There is no destructor to
    // do it.
    void close()
    {
        if (workbook_close(m_book) != LXW_NO_ERROR) {
            std::fprintf(stderr, "direct write failed\n");
            std::exit(1);
        }
    }

private:
    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
    lxw_format *m_date;
    lxw_format *m_dateTime;
};

// The clock covers opening the book as well as closing it, because the packing of the file happens
// on close.
double directWrite(const std::vector<std::string> &header, const std::vector<Cell> &cells,
                   const std::string &path)
{
    const double start = cpuSeconds();
    DirectWriter writer(path);
    for (std::size_t c = 0; c < header.size(); ++c)
        writer.header(int(c), header[c]);
    const std::size_t columns = header.size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells[i];
        if (!cell.null)
            writer.cell(int(i / columns) + 1, int(i % columns), cell.kind, cell.value,
                        cell.text.c_str());
    }
    writer.close();
    return cpuSeconds() - start;
}

// Records made as they are read, of the kinds of the query's columns.
class GeneratedRecords : public RecordSource {
public:
    // Values are computed from the position and nothing is stored, so the memory measured belongs
    // to the writer and does not grow with the source.
    explicit GeneratedRecords(long rows) : m_rows(rows) {}
    int fieldCount() const override { return kColumns; }
    std::string displayName(int field) const override { return "CAMPO_" + std::to_string(field); }
    Kind kind(int field) const override
    {
        // Fields 0 to 11 are numbers, 12 to 21 texts and 22 to 29 dates: the 12, 10 and 8 of the
        // query, though there the groups are made of real columns.
        return field < 12 ? Kind::Number : field < 22 ? Kind::Other : Kind::DateTime;
    }
    // Goes back to the start and answers whether there is a row at all; with 0 rows it is false
    // and the loops do not run.
    bool first() override { return (m_pos = 0) < m_rows; }
    bool next() override { return ++m_pos < m_rows; }
    bool isNull(int) const override { return false; }
    // Eighths are exact in binary and give short decimals: position 1, field 2 is 33 / 8 = 4.125.
    double number(int field) const override { return double(m_pos * 31 + field) / 8; }
    // Always a whole day, so the direct writer uses its date-only format: position 401, field 22
    // gives 46000 + 1 + 22 = 46023.
    double dateTime(int field) const override { return 46000 + double(m_pos % 400) + field; }
    std::string text(int field) const override
    {
        // Position and field are both in the text, so no two cells hold the same one. A writer
        // that collected distinct texts in memory would show it as a peak growing with the rows.
        return "Caixa " + std::to_string(9000000 + m_pos) + " " + std::to_string(field);
    }
    std::string displayText(int field) const override { return text(field); }

private:
    long m_rows;
    long m_pos = 0;
};

int memoryRun(long rows, const std::string &mode)
{
    const std::string path = tempPath("xlsx-memory");
    GeneratedRecords records(rows);
    // Any mode other than "export" runs the direct writer. Both paths take their records from the
    // same generator.
    if (mode == "export") {
        writeSheetByFieldType(records, path);
    } else {
        DirectWriter writer(path);
        for (int c = 0; c < kColumns; ++c)
            writer.header(c, records.displayName(c));
        int row = 1;
        // Reads and writes cell by cell, unlike directWrite: a list of all cells would itself be
        // the peak at a million rows.
        for (bool more = records.first(); more; more = records.next(), ++row) {
            for (int c = 0; c < kColumns; ++c) {
                const RecordSource::Kind kind = records.kind(c);
                const double value =
                    kind == RecordSource::Kind::Number ? records.number(c) : records.dateTime(c);
                const std::string text =
                    kind == RecordSource::Kind::Other ? records.text(c) : std::string();
                writer.cell(row, c, kind, value, text.c_str());
            }
        }
        writer.close();
    }
    std::filesystem::remove(path);
    // The one thing printed on standard output, because childPeak parses the whole of it as a
    // number. It comes after the file is complete, so the peak includes the closing of the book.
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

// Starts this same program in its memory mode. A process of its own is needed since a peak never
// falls: within one process a small run after a large one would report the large one's figure.
// Output that is not a number reads as 0.
long childPeak(const QString &program, long rows, const char *mode)
{
    QProcess child;
    child.start(program, {"memory", QString::number(rows), mode});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

int timing(const QString &program, const std::string &givenDb, long largestRows)
{
    // A database given by the caller is only read; one made here is removed at the end.
    const std::string dbPath = givenDb.empty() ? tempPath("xlsx-bench-db") : givenDb;
    if (givenDb.empty()) {
        std::filesystem::remove(dbPath);
        erpdb::erp::createDemoDatabase(dbPath, {kRows, 1, erpdb::erp::PasswordCost::Minimum});
    }
    char *error = nullptr;
    erpdb_conn *connection = erpdb_open(dbPath.c_str(), erpdb::erp::demo::managerUser,
                                        erpdb::erp::demo::managerPassword, &error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    // The query finds its connection through this name, so the handle has to be attached before
    // the query opens.
    erpdb::Database database("Data_Base");
    database.attachHandle(connection);
    {
        // The block ends the query, its records and the form before the connection below them is
        // closed.
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.setSql(kBoxColumns);
        query.open();
        const long cells = long(query.recordCount()) * query.fieldCount();

        std::vector<std::string> header;
        QueryRecords records(query);
        // Filled once before the rounds, so the direct time is writing alone, while the export's
        // time also includes reading the query.
        const std::vector<Cell> values = cellsOf(records, header);

        ui::testing::MessageRecorder messages; // "visualizar a planilha?" answered No
        std::unique_ptr<TF_Print_Form5> form(ui::createForm<TF_Print_Form5>());
        const std::string exportPath = tempPath("xlsx-export");
        const std::string directPath = tempPath("xlsx-direct");
        // Starts above any real time, so the first round always replaces it. The best round is
        // kept as the one least disturbed by other work.
        double exportBest = 1e9, directBest = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            // The answer is queued before each export, ahead of the clock; the export asks its
            // question while it runs.
            messages.answerNext(ui::MessageAnswer::No);
            const double start = cpuSeconds();
            form->exportar_excel2(query, QString::fromStdString(exportPath));
            exportBest = std::min(exportBest, cpuSeconds() - start);
            directBest = std::min(directBest, directWrite(header, values, directPath));
        }
        // Each round should leave exactly one message, the question about opening the sheet. Any
        // other count is taken as a failed export, and the messages are printed to show why.
        if (messages.texts().size() != kRounds) {
            std::fprintf(stderr, "the export failed: %s\n",
                         messages.texts().join(" | ").toUtf8().constData());
            return 1;
        }
        std::printf("%ld rows x %d columns (%ld cells), best of %d rounds, CPU time\n",
                    long(query.recordCount()), query.fieldCount(), cells, kRounds);
        std::printf("  libxlsxwriter directly  %7.3f s  %10.0f cells/s\n", directBest,
                    double(cells) / directBest);
        std::printf("  exportar_excel2         %7.3f s  %10.0f cells/s\n", exportBest,
                    double(cells) / exportBest);
        std::printf("  ratio %.2f (aim: at most %.1f)\n", exportBest / directBest, kAimRatio);
        // Seconds become milliseconds here, and the limit moves with the baseline: a direct best
        // of 2.0 s allows the export 2600 ms.
        bench::measure("XLSX export of " + std::to_string(query.recordCount()) + " x "
                           + std::to_string(query.fieldCount()),
                       exportBest * 1000, directBest * 1000, "ms", kAimRatio * directBest * 1000,
                       "within 1.3x of libxlsxwriter alone");
        std::printf("  files: %ld kB exported, %ld kB direct\n",
                    long(std::filesystem::file_size(exportPath) / 1024),
                    long(std::filesystem::file_size(directPath) / 1024));
        std::filesystem::remove(exportPath);
        std::filesystem::remove(directPath);
    }
    // The handle is taken from the database object before erpdb_close, so that the object is not
    // left holding a closed connection.
    database.detachHandle();
    erpdb_close(connection);
    if (givenDb.empty())
        std::filesystem::remove(dbPath);

    std::printf("peak memory, %d columns of generated records (kB, own process each)\n", kColumns);
    std::printf("  %9s %12s %12s\n", "rows", "export", "direct");
    // The limit for the largest run comes from the smallest one: a peak of 50000 kB at 10000 rows
    // allows 1.2 * 50000 / 1024, about 58.6 MB.
    long smallestPeak = 0, largestPeak = 0, largestDirect = 0;
    for (long rows : {10000L, largestRows}) {
        const long exported = childPeak(program, rows, "export");
        const long direct = childPeak(program, rows, "direct");
        std::printf("  %9ld %12ld %12ld\n", rows, exported, direct);
        (rows == 10000L ? smallestPeak : largestPeak) = exported;
        // Overwritten on each pass; the sizes run from 10000 to largestRows, so the value left is
        // that of the largest run.
        largestDirect = direct;
    }
    // Flat: the largest run holds about what the smallest one does.
    bench::measure("XLSX export of " + std::to_string(largestRows) + " x 30, peak memory",
                   double(largestPeak) / 1024, double(largestDirect) / 1024, "MB",
                   1.2 * double(smallestPeak) / 1024,
                   "flat: within 1.2x of the 10000-row export's peak");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication is made, so a child's peak does not include the memory of a
    // graphical application.
    if (argc == 4 && std::strcmp(argv[1], "memory") == 0)
        return memoryRun(std::atol(argv[2]), argv[3]);
    // Qt chooses its platform when QApplication is constructed, so this has to be set first; the
    // form then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The path is that of this program, for timing to start its children with. An empty first
    // argument asks for a demo database to be made.
    return timing(QCoreApplication::applicationFilePath(), argc > 1 ? argv[1] : "",
                  argc > 2 ? std::atol(argv[2]) : 1000000L);
}
