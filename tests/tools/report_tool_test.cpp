// expedicao-report run as a clerk runs it, on a demo database file: the
// PDF's text read back with pdftotext, and each exit status.
#include "support/demo_database.h"
#include "support/write_faults.h"
#include "support/xlsx_reader.h"

#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <locale.h>
#include <sys/stat.h>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Tests share one demo database, from which text() and number() read what a report should show.
// The fixture object and its folder `dir` are new for each test, so files, m_lang and
// m_extraEnvironment do not carry over from one test to the next. The usual path is tool(), which
// takes its variables from environment(), starts the program and collects the outcome with
// finish().
class ReportTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new AttachedDemoDatabase(400);
        hostExec(s_db->handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    }
    static void TearDownTestSuite() { delete s_db; }

    static QString text(const std::string &sql)
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(sql);
        query.open();
        return QString::fromStdString(query.fields(0).asString());
    }

    static double number(const std::string &sql) { return text(sql).toDouble(); }

    Result tool(const QStringList &arguments, const QString &password = "gerente",
                const std::function<void(QProcess &)> &prepare = {})
    {
        // `prepare` runs before the start, for settings the new process has to begin with. The
        // environment is set after it, so one set by `prepare` would be replaced.
        QProcess process;
        if (prepare)
            prepare(process);
        process.setProcessEnvironment(environment(password));
        process.start(EXPEDICAO_REPORT,
                      QStringList{"--db", QString::fromStdString(s_db->path()), "--user", "GERENTE"}
                          + arguments);
        return finish(process);
    }

    QProcessEnvironment environment(const QString &password) const
    {
        // LC_ALL and LC_NUMERIC take precedence over LANG, so a value inherited from the test run
        // would defeat m_lang. The extra variables go in last and can override the others. The
        // password travels here, which keeps it out of the arguments.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANG", m_lang);
        environment.remove("LC_ALL");
        environment.remove("LC_NUMERIC");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("EXPEDICAO_PASSWORD", password);
        for (const auto &[name, value] : m_extraEnvironment)
            environment.insert(name, value);
        return environment;
    }

    static Result finish(QProcess &process)
    {
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static QString pdfText(const QString &file)
    {
        QProcess p;
        // -layout keeps what stands side by side on the page on one line of text, which totals()
        // and the heading check depend on; the last argument sends the text to standard output.
        p.start("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Hidden files count too, so a leftover temporary file with a leading dot would be seen.
    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // The names in a folder as the system holds them (bytes), hidden ones too.
    static std::set<std::string> namesIn(const QString &folder)
    {
        std::set<std::string> names;
        for (const auto &entry :
             std::filesystem::directory_iterator(std::filesystem::path(folder.toStdString())))
            names.insert(entry.path().filename().native());
        return names;
    }

    static QString firstLoad()
    {
        return text(
            "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    }

    QString m_lang = "pt_BR.UTF-8";
    std::vector<std::pair<QString, QString>> m_extraEnvironment;

    static AttachedDemoDatabase *s_db;
    QTemporaryDir dir;
};

AttachedDemoDatabase *ReportTool::s_db = nullptr;

TEST_F(ReportTool, WritesOneLoadsReportWithItsTotalWeight)
{
    const QString load =
        text("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    // The expected weight is summed straight from the tables, apart from the report. The inner
    // join with LOTE_ENTRADA leaves out lots that have no entry there.
    const double total = number(
        "SELECT SUM(IPL.PESO) FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, KELDA_PCP.LOTE_ENTRADA LE, "
        "KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.PEDIDO PED WHERE LE.ID_ITEM_PEDIDO_LOTE = "
        "IPL.ID_ITEM_PEDIDO_LOTE AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
        "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND PED.CODIGO_EMPRESA = 1 AND "
        "PED.SEQUENCIAL_ROMANEIO = "
        + load.toStdString());
    const QString company =
        text("SELECT RAZAO_SOCIAL FROM KELDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    const QString file = dir.filePath("carga.pdf");

    const Result result =
        tool({"--company", "1", "--romaneio", load, "--titulo", "Carga saindo", "--pdf", file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString pdf = pdfText(file);
    EXPECT_TRUE(pdf.contains(company)) << pdf.toStdString();
    const QString plate = text("SELECT PLACA_VEICULO FROM KELDA_VEN.ROMANEIO WHERE "
                               "SEQUENCIAL_ROMANEIO = "
                               + load.toStdString());
    EXPECT_TRUE(pdf.contains(load + " - " + plate + " - ")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Carga saindo"));
    // The default m_lang is Brazilian, so 1234.5 is looked for as 1.234,500: a point between
    // thousands and three decimals after a comma.
    EXPECT_TRUE(pdf.contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 3)))
        << total << "\n"
        << pdf.toStdString();
    EXPECT_EQ(filesIn(), QStringList{"carga.pdf"});
}

// The product column is 6.9 mm wide: six-digit codes once printed as their
// first five digits, a different and valid-looking code. Every product of
// the load is on paper with all its digits, and only whole words of the
// description are cut, ending in "…".
TEST_F(ReportTool, EveryProductCodeIsPrintedWhole)
{
    const QString load =
        text("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    const QString file = dir.filePath("carga.pdf");
    const Result result = tool({"--company", "1", "--romaneio", load, "--pdf", file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString pdf = pdfText(file);

    erpdb::Query codes;
    codes.setDatabaseName("Data_Base");
    codes.addSql("SELECT DISTINCT PRD.CODIGO_PRODUTO, PRD.DESCRICAO FROM KELDA_VEN.PEDIDO PED, "
                 "KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.ITEM_PEDIDO_LOTE IPL, KELDA_VEN.PRODUTO "
                 "PRD WHERE ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND "
                 "IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO AND "
                 "PRD.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO AND PED.CODIGO_EMPRESA = 1 AND "
                 "PED.SEQUENCIAL_ROMANEIO = "
                 + load.toStdString());
    codes.open();
    int products = 0;
    for (; !codes.eof(); codes.next(), ++products) {
        const QString code = QString::fromStdString(codes.fields(0).asString());
        // White space or the start of the text must precede the code and white space must follow
        // it, so the code 123456 is met neither by a cut 12345 nor by a longer 1234567.
        EXPECT_TRUE(pdf.contains(QRegularExpression("(^|\\s)" + code + "\\s")))
            << code.toStdString() << " is not printed whole";
        // A description is printed whole or cut at the end with "…".
        const QString description = QString::fromStdString(codes.fields(1).asString());
        const QString start = description.left(8);
        // The short form has to begin with the first eight characters and reach the "…" on the
        // same line, since the pattern does not cross a line end.
        EXPECT_TRUE(
            pdf.contains(description)
            || pdf.contains(QRegularExpression(QRegularExpression::escape(start) + "[^\\n]*…")))
            << description.toStdString();
    }
    // A query with no rows would leave the loop empty and the test passing, so at least one
    // product is required.
    EXPECT_GT(products, 0);
}

TEST_F(ReportTool, WritesOneLoadsDetailRowsToASpreadsheet)
{
    const QString load =
        text("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    const QString file = dir.filePath("carga.xlsx");

    const Result result = tool({"--company", "1", "--romaneio", load, "--xlsx", file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const XlsxWorkbook book = readXlsx(file);
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    // A header of the report's captions, then one typed row per detail row:
    // every row of the sheet is of the asked load, whose number is a code
    // written as text, as the report prints it.
    int loadColumn = -1;
    // Header cells are read from A1 rightwards until the first missing one; c = 2 gives the cell
    // C1. One letter names the column, so this covers A to Z.
    for (int c = 0; book.has(QString(QChar('A' + c)) + "1"); ++c) {
        if (book.at(QString(QChar('A' + c)) + "1").text == "Romaneio")
            loadColumn = c;
    }
    // Without a match loadColumn stays -1 and the column letter would be '@', so the test stops
    // here.
    ASSERT_GE(loadColumn, 0);
    const QString column(QChar('A' + loadColumn));
    int rows = 0;
    for (int r = 2; book.has(column + QString::number(r)); ++r, ++rows) {
        EXPECT_TRUE(book.at(column + QString::number(r)).isText);
        EXPECT_EQ(book.at(column + QString::number(r)).text, load);
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(filesIn(), QStringList{"carga.xlsx"});

    // A run that finds nothing writes nothing and leaves no partial file.
    const QString none = dir.filePath("nada.xlsx");
    // The folder still holds the first spreadsheet, so an unchanged listing proves that this run
    // added nothing.
    const Result empty = tool({"--romaneio", "999999", "--xlsx", none});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_TRUE(empty.err.contains("Não há nada para Imprimir!!!")) << empty.err.toStdString();
    EXPECT_EQ(filesIn(), QStringList{"carga.xlsx"});
}

TEST_F(ReportTool, ExitStatusSaysHowTheRunEnded)
{
    const QString file = dir.filePath("nada.pdf");
    // Exit code 2 covers refused options, checks that stop the run and a search that finds
    // nothing; the refused login gives 1. The largest double is a valid number, so it gets as far
    // as finding nothing to print, while 1e309 is stopped as an option. The reversed range holds
    // two well-formed dates and is refused for their order.
    const struct {
        const char *name;
        QStringList arguments;
        QString password;
        int exitCode;
        QString says;
    } cases[] = {
        {"a check stops the run",
         {"--regiao", "1", "--pdf", file},
         "gerente",
         2,
         "É Necessário escolher uma das opções!!!"},
        {"nothing to print",
         {"--romaneio", "999999", "--pdf", file},
         "gerente",
         2,
         "Não há nada para Imprimir!!!"},
        {"a company the user may not choose",
         {"--company", "77", "--romaneio", "1", "--pdf", file},
         "gerente",
         2,
         "company 77"},
        {"wrong options", {"--romaneio", "x", "--pdf", file}, "gerente", 2, "--romaneio"},
        // Hostile values: codes at the limits of a double, SQL in the line
        // codes, a reversed range.
        {"the largest double",
         {"--romaneio", "1.7976931348623157e308", "--pdf", file},
         "gerente",
         2,
         "Não há nada para Imprimir!!!"},
        {"the lowest double and an inexact integer",
         {"--regiao", "-1.7976931348623157e308", "--pedido", "9007199254740993", "--pdf", file},
         "gerente",
         2,
         "Não há nada para Imprimir!!!"},
        {"a subnormal company",
         {"--company", "1e-320", "--romaneio", "1", "--pdf", file},
         "gerente",
         2,
         "company"},
        {"beyond a double", {"--romaneio", "1e309", "--pdf", file}, "gerente", 2, "--romaneio"},
        {"SQL in the line codes",
         {"--linhas", "3) OR (1=1", "--pdf", file},
         "gerente",
         2,
         "Código de linha inválido: «3) OR (1=1»."},
        {"a reversed range",
         {"--producao", "05/12/2026,01/12/2026", "--pdf", file},
         "gerente",
         2,
         "Data de Produção Inválida!!!"},
        {"the database refuses the login",
         {"--romaneio", "1", "--pdf", file},
         "errada",
         1,
         "ORA-01017"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = tool(c.arguments, c.password);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(c.password));
        EXPECT_TRUE(filesIn().isEmpty()) << filesIn().join(' ').toStdString();
    }
    const Result help = tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--rastreabilidade"));
}

TEST_F(ReportTool, AFileThatCannotBeWrittenFailsWithoutAHalfWrittenOne)
{
    const QString load =
        text("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    const QDir folder(dir.path());
    const QByteArray older = "the older file";
    // The paths have no suffix yet; the loop adds .pdf or .xlsx. Both full-disk cases use the same
    // path and differ only in whether a file is already there.
    const struct {
        const char *name;
        QString file;
        bool fullDisk;
        bool olderFile;
    } cases[] = {
        {"a folder that is not there", pathInMissingFolder(folder, "carga"), false, false},
        {"a file where the folder should be", pathUnderAFile(folder, "carga"), false, false},
        {"a full disk", folder.filePath("carga"), true, false},
        {"a full disk over an older file", folder.filePath("carga"), true, true},
    };
    for (const char *format : {"--pdf", "--xlsx"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(format) + ", " + c.name);
            const QString file = c.file + (QString(format) == "--pdf" ? ".pdf" : ".xlsx");
            // Where no older file is asked for, the case ends by requiring that none exists, so a
            // file from an earlier case must go first.
            QFile::remove(file);
            if (c.olderFile) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(older);
            }
            // Taken after the case is set up, so the older file and whatever the case placed in
            // the folder are not mistaken for leftovers.
            const QStringList before = filesIn();
            const Result result = tool({"--company", "1", "--romaneio", load, format, file},
                                       "gerente", [&c](QProcess &process) {
                                           if (c.fullDisk)
                                               FullDisk::applyTo(process, 1024);
                                       });
            EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(QFileInfo(file).path()))
                << "says where it could not write: " << result.err.toStdString();
            QFile written(file);
            // The older file must survive byte for byte, so the tool may not truncate it before
            // the new report is complete.
            if (c.olderFile)
                EXPECT_TRUE(written.open(QIODevice::ReadOnly) && written.readAll() == older);
            else
                EXPECT_FALSE(written.exists());
            EXPECT_EQ(filesIn(), before) << "no temporary file left";
        }
    }
}

// The numbers of every line of totals, read as the locale wrote them.
std::vector<double> totals(const QString &pdf, QChar decimal, QChar group)
{
    std::vector<double> numbers;
    // A number starts and ends with a digit, so a comma or full stop after it stays out; the
    // second branch takes a single digit.
    static const QRegularExpression number(QStringLiteral("-?\\d[\\d.,]*\\d|\\d"));
    for (const QString &line : pdf.split('\n')) {
        if (!line.contains(QStringLiteral("Total")))
            continue;
        for (auto it = number.globalMatch(line); it.hasNext();) {
            QString token = it.next().captured();
            // Group marks go before the decimal mark is changed: 1.234,500 becomes 1234,500 and
            // then 1234.500. In the other order the new point would be removed with the groups,
            // leaving 1234500.
            token.remove(group).replace(decimal, '.');
            numbers.push_back(token.toDouble());
        }
    }
    return numbers;
}

// On a workstation set to Brazilian Portuguese the C library's numbers use a
// decimal comma: the reports' totals and the spreadsheet's values must not
// change with it, only the separators the reports show.
TEST_F(ReportTool, TotalsAreTheSameUnderABrazilianLocale)
{
    // The locale is loaded only to learn that it exists, and the test's own locale stays as it is.
    // Without it the tool could not switch to Brazilian numbers and the comparison would prove
    // nothing.
    const locale_t brazilian = ::newlocale(LC_ALL_MASK, "pt_BR.UTF-8", locale_t(0));
    if (brazilian == locale_t(0))
        GTEST_SKIP() << "pt_BR.UTF-8 is not installed (scripts/make-locales, LOCPATH)";
    ::freelocale(brazilian);
    const QString load = firstLoad();
    struct Run {
        QString analytic, synthetic;
        XlsxWorkbook book;
    };
    const auto runUnder = [&](const QString &lang) {
        // environment() reads m_lang at each tool() call. The language is also part of the file
        // names, so the second set of reports does not overwrite the first.
        m_lang = lang;
        Run run;
        const QStringList common{"--company", "1", "--romaneio", load};
        for (const char *type : {"analitico", "sintetico"}) {
            const QString file = dir.filePath(lang + type + ".pdf");
            const Result result = tool(common + QStringList{"--type", type, "--pdf", file});
            EXPECT_EQ(result.exitCode, 0) << lang.toStdString() << result.err.toStdString();
            (QString(type) == "analitico" ? run.analytic : run.synthetic) = pdfText(file);
        }
        const QString sheet = dir.filePath(lang + ".xlsx");
        const Result result = tool(common + QStringList{"--xlsx", sheet});
        EXPECT_EQ(result.exitCode, 0) << lang.toStdString() << result.err.toStdString();
        run.book = readXlsx(sheet);
        return run;
    };
    const Run c = runUnder("C.UTF-8");
    const Run br = runUnder("pt_BR.UTF-8");

    for (const auto &[name, inC, inBrazil] : {std::tuple{"analytic", c.analytic, br.analytic},
                                              std::tuple{"synthetic", c.synthetic, br.synthetic}}) {
        SCOPED_TRACE(name);
        // The marks swap roles between the locales, and the values must then be equal exactly,
        // since the same digits give the same doubles. At least two numbers are required because
        // two empty lists would also be equal.
        const std::vector<double> expected = totals(inC, '.', ',');
        EXPECT_GE(expected.size(), 2u) << inC.toStdString();
        EXPECT_EQ(totals(inBrazil, ',', '.'), expected) << inBrazil.toStdString();
        // The same lines in the same order: only the separators differ.
        EXPECT_EQ(inBrazil.count('\n'), inC.count('\n'));
    }
    ASSERT_FALSE(c.book.cells.isEmpty());
    // With equal keys, the loop below can look up each cell of the first workbook in the second.
    // Spreadsheet numbers are compared as they are, with no separators to convert.
    EXPECT_EQ(br.book.cells.keys(), c.book.cells.keys());
    for (auto it = c.book.cells.begin(); it != c.book.cells.end(); ++it) {
        const XlsxCell &other = br.book.at(it.key());
        EXPECT_EQ(other.isText, it->isText) << it.key().toStdString();
        EXPECT_EQ(other.text, it->text) << it.key().toStdString();
        EXPECT_EQ(other.number, it->number) << it.key().toStdString();
    }
}

// A report written over an existing file replaces it the way an editor
// does: the file keeps its permissions, a symbolic link stays a link to the
// replaced file, long and non-UTF-8 names work, and nothing else is left in
// the folder.
TEST_F(ReportTool, ReplacesFilesInPlace)
{
    const QString load = firstLoad();
    const std::string folder = dir.path().toStdString();
    const QByteArray older = "the older file";
    // The file is closed, and so flushed, before its mode is set with chmod, which unlike creation
    // is not narrowed by the umask. The ASSERT returns from this lambda only.
    const auto writeOlder = [&](const std::string &path, mode_t mode) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(older);
        f.close();
        ::chmod(path.c_str(), mode);
    };
    const auto contents = [](const std::string &path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The file name goes through the shell, as octal escapes, so that it
    // can hold any byte.
    const auto run = [&](const char *format, const std::string &path) {
        QString escaped;
        // Each byte becomes a backslash and three octal digits, so 0xE1 (225) turns into \341. The
        // cast is needed where char is signed, as 0xE1 would otherwise be -31. OUT thus holds
        // ASCII alone, which QProcess can pass unchanged.
        for (const char byte : path)
            escaped +=
                QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QChar('0'));
        QProcessEnvironment env = environment("gerente");
        env.insert("OUT", escaped);
        QProcess process;
        process.setProcessEnvironment(env);
        // After -c and the script, the tool's path is $0 and the options are $@. printf turns OUT
        // back into bytes, which become the last argument, the value of --pdf or --xlsx. exec
        // replaces the shell, so the exit code is the tool's own.
        process.start("/bin/sh",
                      {"-c", QStringLiteral("exec \"$0\" \"$@\" \"$(printf \"$OUT\")\""),
                       EXPEDICAO_REPORT, "--db", QString::fromStdString(s_db->path()), "--user",
                       "GERENTE", "--company", "1", "--romaneio", load, format});
        return finish(process);
    };
    for (const char *format : {"--pdf", "--xlsx"}) {
        SCOPED_TRACE(format);
        // The second format starts from an empty folder, because the names are compared as a
        // complete set below.
        for (const std::string &name : namesIn(dir.path()))
            std::filesystem::remove_all(folder + "/" + name);
        const std::string suffix = std::string(format) == "--pdf" ? ".pdf" : ".xlsx";

        const std::string privateFile = folder + "/privado" + suffix;
        writeOlder(privateFile, 0600);
        ASSERT_EQ(run(format, privateFile).exitCode, 0);
        struct stat st {};
        ASSERT_EQ(::stat(privateFile.c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type. A newly created file would
        // usually get 0644 under a umask of 022, so 0600 shows that the mode was carried over.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_NE(contents(privateFile), older);

        std::filesystem::create_directory(folder + "/real");
        const std::string target = folder + "/real/alvo" + suffix;
        const std::string link = folder + "/atalho" + suffix;
        writeOlder(target, 0640);
        // The link's target is relative to the link's own folder. Replacing the link itself would
        // leave a regular file at `link` and the older text in `target`, which the checks below
        // tell apart.
        std::filesystem::create_symlink("real/alvo" + suffix, link);
        ASSERT_EQ(run(format, link).exitCode, 0);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), "real/alvo" + suffix);
        EXPECT_NE(contents(target), older);
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // 255 bytes, the longest name the file system takes.
        const std::string longName = std::string(255 - suffix.size(), 'r') + suffix;
        // The byte 0xE1 is á in Latin-1; in UTF-8 it opens a three-byte sequence that the t after
        // it cannot continue, so the name is not valid UTF-8.
        const std::string latin1Name = "rel\xe1torio" + suffix;
        // For .pdf the long name is 251 letters plus 4 characters of suffix, so a temporary name
        // made by lengthening it would exceed the limit.
        for (const std::string &name : {longName, latin1Name}) {
            const Result result = run(format, folder + "/" + name);
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        }
        EXPECT_EQ(namesIn(dir.path()),
                  (std::set<std::string>{"privado" + suffix, "real", "atalho" + suffix, longName,
                                         latin1Name}));
        EXPECT_EQ(namesIn(QString::fromStdString(folder + "/real")),
                  std::set<std::string>{"alvo" + suffix});
    }
    // Qt cannot name a file whose name is no UTF-8: removed by its bytes.
    for (const std::string &name : namesIn(dir.path()))
        std::filesystem::remove_all(folder + "/" + name);
}

// A password on the command line leaves the process list as soon as the
// program starts; "--password -" reads it from standard input; no core dump
// can hold it.
TEST_F(ReportTool, PasswordLeavesTheProcessList)
{
    const QString file = dir.filePath("carga.pdf");
    QProcess process;
    QProcessEnvironment env = environment("errada");
    env.remove("EXPEDICAO_PASSWORD");
    process.setProcessEnvironment(env);
    // The last --password wins: the program waits on standard input while
    // the process list is read.
    process.start(EXPEDICAO_REPORT, {"--db", QString::fromStdString(s_db->path()), "--user",
                                     "GERENTE", "--password", "segredo-na-linha", "--password", "-",
                                     "--company", "1", "--romaneio", firstLoad(), "--pdf", file});
    ASSERT_TRUE(process.waitForStarted());
    const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
    QByteArray commandLine;
    QByteArray limits;
    // The program waits for its input with the arguments already wiped.
    for (int attempt = 0; attempt < 500; ++attempt) {
        QFile cmdline(proc + "cmdline");
        if (cmdline.open(QIODevice::ReadOnly))
            commandLine = cmdline.readAll();
        // An empty read does not count as wiped. With 500 attempts 20 ms apart, the wait is about
        // ten seconds at most.
        if (!commandLine.isEmpty() && !commandLine.contains("segredo"))
            break;
        QThread::msleep(20);
    }
    // The limits are read before the password is sent, since /proc loses the entry once the
    // process has ended.
    QFile limitsFile(proc + "limits");
    if (limitsFile.open(QIODevice::ReadOnly))
        limits = limitsFile.readAll();
    process.write("gerente\n");
    process.closeWriteChannel();
    const Result result = finish(process);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    // The option's name is still there, which shows that the real command line was read and that
    // only the value was wiped.
    EXPECT_TRUE(commandLine.contains("--password")) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains("segredo")) << commandLine.toStdString();
    // Both the soft and the hard limit are 0; a process without privileges cannot raise the hard
    // one again.
    EXPECT_TRUE(QString::fromLatin1(limits).contains(
        QRegularExpression(QStringLiteral("Max core file size\\s+0\\s+0"))))
        << limits.toStdString();
}

// With no font installed every character would print as a box: the run is
// refused with a message and writes nothing.
TEST_F(ReportTool, NoFontsNoReport)
{
    const QString config = dir.filePath("fonts.conf");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The configuration names no font folder and keeps its cache in the test's folder, so neither
    // system fonts nor a cache of them is found. FONTCONFIG_FILE makes fontconfig read it in place
    // of the system's.
    file.write("<?xml version=\"1.0\"?><fontconfig><cachedir>" + dir.path().toUtf8()
               + "/cache</cachedir></fontconfig>");
    file.close();
    const QString pdf = dir.filePath("carga.pdf");
    m_extraEnvironment = {{"FONTCONFIG_FILE", config}};
    const Result result = tool({"--company", "1", "--romaneio", firstLoad(), "--pdf", pdf});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("Nenhuma fonte")) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
