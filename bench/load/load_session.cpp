// load_session: one workstation of the load test, as a process of its own.
// It opens the database as expedicao-report does and runs the real work in
// turns until SECONDS have passed: a customer lookup with a search, the
// report of the load the writers are filling (its pages made in memory, and
// checked), a month's report to a PDF file and the month's rows to a
// spreadsheet.
//
//   load_session TARGET SECONDS INDEX OUT_DIR LOAD ORDER_WEIGHT FROM TO
//
// User GERENTE, password from EXPEDICAO_PASSWORD. FROM and TO (DD/MM/YYYY)
// are the month. One line per run on standard output:
//   RUN <kind> <milliseconds> ok|busy|error <detail>
// "busy" is the documented ORA-00054. A load report whose total is not a
// whole number of orders, or not between the orders committed before and
// after it, is an error. At the end: "RSS <peak kB>".
#include "report_session.h"

#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/report_fixtures.h"
#include "shipping/company_settings.h"
#include "shipping/search_statements.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "db/ora_error.h"
#include "db/query.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLocale>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using shipping::FilterRow;
using Clock = std::chrono::steady_clock;

double number(const std::string &sql)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.addSql(sql);
    query.open();
    return query.fields(0).asFloat();
}

QDateTime day(const char *text)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")),
                     QTime(0, 0));
}

class Workstation {
public:
    Workstation(ReportSession &session, const QString &out, double load, double orderWeight,
                QDateTime from, QDateTime to)
        : m_session(session), m_out(out), m_load(load), m_orderWeight(orderWeight),
          m_from(std::move(from)), m_to(std::move(to))
    {}

    // A customer lookup: the code row's search statement with a "Contendo"
    // search on the name, its first screen of rows read.
    QString lookup(int turn)
    {
        shipping::FilterState state = base();
        const QString sql = shipping::searchCall(FilterRow::Cliente, state, 1).sql;
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(
            ("SELECT * FROM (" + sql + ") WHERE \"Cliente\" LIKE :VALOR_PESQUISA").toStdString());
        const char letters[] = "AEIOU";
        query.paramByName("VALOR_PESQUISA").setAsString(std::string("%") + letters[turn % 5] + "%");
        query.open();
        int rows = 0;
        for (; !query.eof() && rows < 30; ++rows)
            query.next();
        return QString::number(rows) + " rows";
    }

    // The writers' load, its pages made: whole orders only, as of a moment
    // between the counts before and after the run.
    QString loadReport()
    {
        const std::string orders = "SELECT COUNT(*) FROM KELDA_VEN.PEDIDO WHERE "
                                   "SEQUENCIAL_ROMANEIO = "
                                   + std::to_string(qint64(m_load));
        const double before = number(orders);
        shipping::FilterState state = base();
        state.code(FilterRow::Romaneio) = {true, m_load, QString()};
        double total = -1;
        shipping::RunOutput output;
        output.preview = [&](rpt::Report &report) {
            rpt::Generation generation(report);
            generation.generateAll();
            for (const auto &placed : rpt::test::texts(generation.document()))
                if (placed.name == "ppDBCalc24")
                    total = QLocale().toDouble(placed.text);
        };
        if (const auto stop = run(state, output))
            return *stop;
        const double after = number(orders);
        const double seen = total / m_orderWeight;
        if (std::fmod(total, m_orderWeight) != 0 || seen < before || seen > after)
            throw std::runtime_error("BAD total " + std::to_string(total) + ", orders "
                                     + std::to_string(before) + " to " + std::to_string(after));
        return QString::number(seen) + " orders";
    }

    QString monthPdf()
    {
        shipping::FilterState state = month();
        shipping::RunOutput output;
        output.device = shipping::RunOutput::Device::PdfFile;
        output.fileName = m_out + QStringLiteral(".pdf");
        const auto stop = run(state, output);
        QFile::remove(output.fileName);
        return stop.value_or(QStringLiteral("pdf"));
    }

    QString monthXlsx()
    {
        shipping::FilterState state = month();
        const QString file = m_out + QStringLiteral(".xlsx");
        const auto stop = shipping::exportDetailRows(state, file);
        QFile::remove(file);
        return stop.value_or(QStringLiteral("xlsx"));
    }

private:
    shipping::FilterState base()
    {
        shipping::FilterState state;
        state.tipo = shipping::ReportType::Analitico;
        state.nomeRelatorio = shipping::defaultReportTitle(state.tipo);
        if (const auto stop = m_session.prepare(state))
            throw std::runtime_error(stop->toStdString());
        return state;
    }

    shipping::FilterState month()
    {
        shipping::FilterState state = base();
        state.dates(FilterRow::Faturamento) = {true, m_from, m_to};
        return state;
    }

    std::optional<QString> run(shipping::FilterState &state, const shipping::RunOutput &output)
    {
        erpdb::Query detail;
        erpdb::Query summary;
        detail.setDatabaseName("Data_Base");
        summary.setDatabaseName("Data_Base");
        shipping::ShippingLayouts layouts([&state] { return state; });
        shipping::ShippingRun run(layouts, detail, summary);
        return shipping::runToOutput(run, state, output);
    }

    ReportSession &m_session;
    QString m_out;
    double m_load;
    double m_orderWeight;
    QDateTime m_from;
    QDateTime m_to;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: load_session TARGET SECONDS INDEX OUT_DIR LOAD ORDER_WEIGHT "
                             "FROM TO\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int index = std::atoi(argv[3]);
    const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[2]));

    ReportOptions options;
    options.database = QString::fromUtf8(argv[1]);
    options.user = QStringLiteral("GERENTE");
    options.password = qEnvironmentVariable("EXPEDICAO_PASSWORD");
    options.company = 1;
    try {
        ReportSession session(options);
        Workstation station(session, QString::fromUtf8(argv[4]) + "/s" + QString::number(index),
                            std::atof(argv[5]), std::atof(argv[6]), day(argv[7]), day(argv[8]));
        const std::function<QString(int)> kinds[] = {
            [&](int turn) { return station.lookup(turn); },
            [&](int) { return station.loadReport(); },
            [&](int) { return station.monthPdf(); },
            [&](int) { return station.monthXlsx(); },
        };
        const char *names[] = {"lookup", "load_report", "month_pdf", "month_xlsx"};
        // Each session starts its turns at another kind, so that every kind
        // runs at every moment.
        for (int turn = index; Clock::now() < deadline; ++turn) {
            const int kind = turn % 4;
            const auto started = Clock::now();
            QString status = QStringLiteral("ok");
            QString detail;
            try {
                detail = kinds[kind](turn);
            } catch (const erpdb::OraError &error) {
                status = error.code() == 54 ? QStringLiteral("busy") : QStringLiteral("error");
                detail = QString::fromUtf8(error.what());
            } catch (const std::exception &error) {
                status = QStringLiteral("error");
                detail = QString::fromUtf8(error.what());
            }
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            std::printf("RUN\t%s\t%.1f\t%s\t%s\n", names[kind], ms, qPrintable(status),
                        qPrintable(detail.simplified()));
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::printf("RUN\tsession\t0\terror\t%s\n", error.what());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("RSS\t%ld\n", usage.ru_maxrss);
    return 0;
}
