// The ERP on a PostgreSQL server against the embedded database of the same
// seed: the routines' cases, the rows, the logins and what the ERP role may
// do, and the ERP's session through the database layer. Runs inside
// run_pg_tests.sh, which loads the demo into a database of the test cluster
// and names it in ERP_PG_HOST, ERP_PG_PORT and ERP_PG_DATABASE; skipped
// without it.
#include "db/connection.h"
#include "db/cursor.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/erp_fixture.h"
#include "db/ora_error.h"
#include "db/routines.h"
#include "db/server_hooks.h"
#include "db/session.h"
#include "db/sqlite/sqlite_engine.h"

#include "support/temp_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace erpdb::erp::pg::test {
namespace {

// The fallback applies only to an unset variable. One that is set but empty comes back as "",
// which the fixture treats as no test server when it is ERP_PG_HOST.
std::string env(const char *name, const char *fallback = "")
{
    const char *value = std::getenv(name);
    return value ? value : fallback;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens the string again. The text it's becomes 'it'\''s'.
std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// status is what pclose returned, or -1 when the command could not be started. out holds standard
// output alone, since the command line discards standard error.
struct PsqlResult {
    int status;
    std::string out;
};

// Runs a psql script on the test server as a role; the password, when one is
// given, goes through the environment, never the command line.
PsqlResult psql(const std::string &role, const std::string &password, const std::string &script)
{
    const std::string path = uniqueTempPath("erp_pg_" + role + ".sql");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before psql opens it.
    std::ofstream(path) << script;
    // A password left in the inherited environment would otherwise be used for a login meant to
    // have none.
    if (password.empty())
        unsetenv("PGPASSWORD");
    else
        setenv("PGPASSWORD", password.c_str(), 1);
    // -X ignores the user's psqlrc, and -q, -A and -t leave bare values, one row per line. With
    // -f, psql goes on after a failed statement and still exits with 0, so a nonzero status means
    // something like a refused login; scripts that care about SQL errors test :ERROR themselves.
    const std::string command =
        "psql -X -q -A -t -P null=NULL -h " + shellQuoted(env("ERP_PG_HOST")) + " -p "
        + shellQuoted(env("ERP_PG_PORT", "5432")) + " -U " + shellQuoted(role) + " -d "
        + shellQuoted(env("ERP_PG_DATABASE", "erp")) + " -f " + shellQuoted(path) + " 2>/dev/null";
    PsqlResult result{-1, {}};
    if (std::FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        // The pipe is read to its end before pclose, which waits for psql; a long output could
        // otherwise fill the pipe and block it.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            result.out.append(buffer.data(), n);
        result.status = pclose(pipe);
    }
    // The environment belongs to the whole test process, so the password is removed before a later
    // child or connection can pick it up.
    unsetenv("PGPASSWORD");
    std::filesystem::remove(path);
    return result;
}

// The key is the user name as the demo data spells it, so look it up before lowering the case. A
// user outside these three makes at() throw.
std::string passwordOf(const std::string &user)
{
    static const std::map<std::string, std::string> passwords = {
        {demo::managerUser, demo::managerPassword},
        {demo::salesUser, demo::salesPassword},
        {demo::guestUser, demo::guestPassword}};
    return passwords.at(user);
}

std::string lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast through unsigned char.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A session as the plug-in prepares it on the server: the ERP role enabled,
// the session's own tables made.
std::string sessionPrologue()
{
    // The SELECT would print a line of its own, so output goes to /dev/null until the bare \o
    // restores it. Scripts that start with this text can then compare their output exactly.
    return "\\o /dev/null\nSET ROLE kelda_user;\nSELECT kelda.prepara_sessao();\n\\o\n";
}

// ---- The routines' cases -------------------------------------------------

struct Step {
    std::string routine;           // empty for COUNT / DELETE
    std::vector<std::string> args; // literals as written
    std::string table, condition;  // COUNT / DELETE
    bool isDelete = false;
    // "ok" is special: it accepts whatever value the routine returns, as long as there is no
    // error.
    std::string expected;
    int line = 0;
};

// The steps of a case share one session on each database and run in order, so a later step sees
// what an earlier one left there.
struct Case {
    std::string name;
    std::string user = demo::managerUser;
    std::vector<Step> steps;
};

// The case file holds one step per line, so a line break inside a value is written as a backslash
// and an n. Other backslashes stay as they are, including one at the very end of the text.
std::string unescapedLineBreaks(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits "A, 'b, c', NULL" into literals, quotes kept.
std::vector<std::string> splitArguments(const std::string &text)
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote inside a literal flips the flag twice and leaves it unchanged, so
        // 'it''s, ok' stays one argument.
        if (c == '\'')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            args.push_back(current);
            current.clear();
            continue;
        }
        // Spaces before an argument are dropped; those inside it are kept because current is no
        // longer empty.
        if (!current.empty() || c != ' ' || quoted)
            current += c;
    }
    // Empty text yields no arguments, so a call written with () passes none.
    if (!current.empty())
        args.push_back(current);
    for (auto &arg : args) {
        // A quoted literal ends in its quote, so this trims only the spaces before a comma or the
        // end, never those inside the quotes.
        while (!arg.empty() && arg.back() == ' ')
            arg.pop_back();
    }
    return args;
}

// Reads the case file: a "case: " line opens a case, a "user: " line sets its login, and other
// lines are steps of the form call => expected. Empty lines and lines starting with # are skipped
// but still counted, so reported numbers match the file. A malformed line throws instead of being
// passed over.
std::vector<Case> readCases()
{
    std::ifstream in(ROUTINE_CASES_FILE);
    if (!in)
        throw std::runtime_error("cannot read " + std::string(ROUTINE_CASES_FILE));
    std::vector<Case> cases;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("case: ", 0) == 0) {
            Case c;
            c.name = line.substr(6);
            cases.push_back(c);
            continue;
        }
        if (cases.empty())
            throw std::runtime_error("a step before the first case, line "
                                     + std::to_string(number));
        if (line.rfind("user: ", 0) == 0) {
            // The user holds for the whole case, wherever the line stands in it, because the
            // session is opened only after the file has been read.
            cases.back().user = line.substr(6);
            continue;
        }
        // The first arrow splits the line, so the expected text may contain another one but the
        // call may not.
        const auto arrow = line.find(" => ");
        if (arrow == std::string::npos)
            throw std::runtime_error("no ' => ' on line " + std::to_string(number));
        Step step;
        step.line = number;
        step.expected = unescapedLineBreaks(line.substr(arrow + 4));
        const std::string call = line.substr(0, arrow);
        if (call.rfind("COUNT ", 0) == 0 || call.rfind("DELETE ", 0) == 0) {
            step.isDelete = call[0] == 'D';
            const std::string rest = call.substr(call.find(' ') + 1);
            const auto where = rest.find(" WHERE ");
            // Without a WHERE the position is npos and substr takes all the rest as the table
            // name.
            step.table = rest.substr(0, where);
            if (where != std::string::npos)
                step.condition = rest.substr(where + 7);
        } else {
            // The arguments lie between the first opening and the last closing parenthesis, so
            // parentheses inside literals survive. In A.B.C(1, 'x') these are at 5 and 12, which
            // gives the 6 characters 1, 'x'.
            const auto open = call.find('(');
            step.routine = call.substr(0, open);
            if (open != std::string::npos)
                step.args = splitArguments(call.substr(open + 1, call.rfind(')') - open - 1));
        }
        cases.back().steps.push_back(step);
    }
    return cases;
}

// Cuts a message down to its code, "ORA-" and five digits, nine characters in all. Both databases'
// errors pass through here, so the text around the code may differ between them.
std::string errorResult(const std::string &message)
{
    const auto at = message.find("ORA-");
    return at == std::string::npos ? "error: " + message : message.substr(at, 9);
}

// On the embedded database, through the routine registry and the
// connection hooks, as the database layer calls them.
class SqliteSession {
public:
    // The handle is taken from the connection just opened; this works because m_connection is
    // declared, and so initialized, before m_db.
    SqliteSession(const std::string &path, const std::string &user)
        : m_connection(erp::test::openWithoutLogin(path, user)), m_db(sqliteHandle(*m_connection))
    {}
    // A copy would share the connection, and with it the session state that belongs to one case.
    SqliteSession(const SqliteSession &) = delete;
    SqliteSession &operator=(const SqliteSession &) = delete;

    // Gives the result in the same textual form that runOnServer produces, so both can be compared
    // with the expected text.
    std::string run(const Step &step)
    {
        if (!step.routine.empty())
            return call(step);
        // In SQLite the whole name, dot included, is one identifier. Unquoted, the part before the
        // dot would be taken for an attached database.
        const std::string table = "\"" + step.table + "\"";
        if (step.isDelete) {
            sqlite3_exec(m_db, ("DELETE FROM " + table).c_str(), nullptr, nullptr, nullptr);
            return "ok";
        }
        std::string sql = "SELECT COUNT(*) FROM " + table;
        if (!step.condition.empty())
            sql += " WHERE " + step.condition;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(m_db);
        sqlite3_step(stmt);
        const std::string count = std::to_string(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        return count;
    }

private:
    // Turns a literal of the case file into a bind value. Text that is neither NULL, quoted nor a
    // number makes stod throw; call() converts its arguments before its try block, so that fails
    // the test instead of becoming a result.
    static Variant literal(const std::string &text)
    {
        if (text == "NULL")
            return Variant::null();
        if (text.size() >= 2 && text.front() == '\'') {
            std::string value;
            const std::string inner = unescapedLineBreaks(text.substr(1, text.size() - 2));
            for (std::size_t i = 0; i < inner.size(); ++i) {
                value += inner[i];
                // The first quote of a doubled pair has been added, so the second is skipped:
                // 'it''s' gives it's.
                if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'')
                    ++i;
            }
            // As in Oracle, and as the database layer binds it, '' is NULL.
            return value.empty() ? Variant::null() : Variant(value);
        }
        // Numbers travel as floating-point, as the plug-in binds them.
        return Variant(std::stod(text));
    }

    std::string call(const Step &step)
    {
        const RoutineSpec *spec = findRoutine(step.routine);
        if (!spec)
            return "error: no routine " + step.routine;
        std::vector<Variant> args;
        for (const auto &arg : step.args)
            args.push_back(literal(arg));
        try {
            CallContext context{m_connection->engine(), m_connection->session()};
            const Variant result = spec->body(context, args);
            // Mirrors the server side, where a step that expects "ok" has its value ignored too.
            if (step.expected == "ok")
                return "ok";
            // A null is spelled as psql prints it under the null=NULL setting.
            return result.isNull() ? "NULL" : result.toString();
        } catch (const OraError &e) {
            return errorResult(e.what());
        } catch (const std::exception &e) {
            return std::string("error: ") + e.what();
        }
    }

    // Keeps the connection open for as long as m_db, a plain pointer that is not closed here, is
    // in use.
    std::shared_ptr<Connection> m_connection;
    sqlite3 *m_db;
};

// The PostgreSQL name of a routine: SCHEMA.PACKAGE.ROUTINE is
// schema.package__routine, SCHEMA.ROUTINE is schema.routine.
std::string serverRoutine(const std::string &oracleName)
{
    std::string name = lower(oracleName);
    const auto first = name.find('.');
    // In a name without a dot, first is npos and first + 1 wraps to 0; this search then finds
    // nothing either and the name is only lowered.
    const auto second = name.find('.', first + 1);
    if (second != std::string::npos)
        name.replace(second, 1, "__");
    return name;
}

// The session's own tables live in its temporary schema.
std::string serverTable(const std::string &oracleName)
{
    // KELDA.KELDA_SESSION becomes pg_temp.kelda_session; a name not listed here keeps its schema.
    const std::string name = lower(oracleName);
    if (name == "kelda.kelda_session" || name == "kelda_fis.inconsistencia_contabilizacao")
        return "pg_temp." + name.substr(name.find('.') + 1);
    return name;
}

// Runs a whole case as one psql script, hence in one session, and returns one text per step. Each
// step ends by printing @@, and the output is cut at these marks, so no result may itself end a
// line with @@.
std::vector<std::string> runOnServer(const Case &c)
{
    std::string script = sessionPrologue();
    for (const auto &step : c.steps) {
        if (!step.routine.empty()) {
            std::string args;
            // The literals are valid SQL as written, doubled quotes and NULL included; only the
            // line breaks have to be made real.
            for (const auto &arg : step.args)
                args += (args.empty() ? "" : ", ") + unescapedLineBreaks(arg);
            script += "SELECT " + serverRoutine(step.routine) + "(" + args + ");\n";
        } else if (step.isDelete) {
            // With its output sent away, a DELETE that succeeds leaves an empty chunk, which the
            // test accepts as "ok".
            script += "\\o /dev/null\nDELETE FROM " + serverTable(step.table) + ";\n\\o\n";
        } else {
            script += "SELECT count(*) FROM " + serverTable(step.table)
                      + (step.condition.empty() ? "" : " WHERE " + step.condition) + ";\n";
        }
        // psql sets ERROR after each statement and \echo does not change it, so this reports the
        // step just run. A failed step's chunk starts with "ERROR ", the prefix the loop below
        // looks for.
        script += "\\if :ERROR\n\\echo ERROR :LAST_ERROR_MESSAGE\n\\endif\n\\echo @@\n";
    }
    // The server's logins are lower case, while the password is found under the demo data's
    // spelling. If the login fails there are no marks and the result is empty, which the caller
    // catches by comparing the counts.
    const PsqlResult result = psql(lower(c.user), passwordOf(c.user), script);
    std::vector<std::string> results;
    std::size_t begin = 0;
    for (std::size_t end; (end = result.out.find("@@\n", begin)) != std::string::npos;
         begin = end + 3) {
        std::string chunk = result.out.substr(begin, end - begin);
        // Removes only the line end that psql adds, so a value that itself ends in a line break
        // keeps it.
        if (!chunk.empty() && chunk.back() == '\n')
            chunk.pop_back();
        results.push_back(chunk.rfind("ERROR ", 0) == 0 ? errorResult(chunk.substr(6)) : chunk);
    }
    return results;
}

// The embedded database is built once for the suite and shared through s_sqlitePath, which stays
// empty when there is no test server.
class ErpOnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (env("ERP_PG_HOST").empty())
            return;
        s_sqlitePath = uniqueTempPath("erp_pg_compare.db");
        std::filesystem::remove(s_sqlitePath);
        // Box count and seed must be the ones the server's data was loaded with, or the row
        // comparison fails.
        createDemoDatabase(s_sqlitePath,
                           {std::stoll(env("ERP_PG_BOXES", "1000")),
                            std::stoull(env("ERP_PG_SEED", "1")), PasswordCost::Minimum});
    }
    static void TearDownTestSuite()
    {
        if (!s_sqlitePath.empty())
            std::filesystem::remove(s_sqlitePath);
    }
    void SetUp() override
    {
        if (env("ERP_PG_HOST").empty())
            GTEST_SKIP() << "no test server (run through run_pg_tests.sh)";
    }

    static std::string s_sqlitePath;
};

std::string ErpOnServer::s_sqlitePath;

TEST_F(ErpOnServer, RoutinesGiveTheSameResultsOnBothDatabases)
{
    const auto cases = readCases();
    ASSERT_FALSE(cases.empty());
    for (const auto &c : cases) {
        // A fresh session per case matches the separate psql run on the server, so session state
        // never carries over to the next case.
        SqliteSession embedded(s_sqlitePath, c.user);
        const auto onServer = runOnServer(c);
        // Fewer results than steps would make the loop below read past the end, so the test stops
        // here.
        ASSERT_EQ(onServer.size(), c.steps.size()) << c.name << ": the server session failed";
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            const std::string local = embedded.run(step);
            // A step expecting "ok" passes with any text that errorResult did not produce;
            // otherwise the server's text is compared as it is.
            const std::string server = step.expected == "ok" && onServer[i].rfind("ORA-", 0) != 0
                                               && onServer[i].rfind("error", 0) != 0
                                           ? "ok"
                                           : onServer[i];
            // Each side is checked against the expected text and not against the other, so a
            // failure names the database that is wrong.
            EXPECT_EQ(local, step.expected) << c.name << ", line " << step.line << ", embedded";
            EXPECT_EQ(server, step.expected) << c.name << ", line " << step.line << ", server";
        }
    }
}

// Rows and a few sums per table, the same on both.
TEST_F(ErpOnServer, HoldsTheSameRowsAsTheEmbeddedDatabase)
{
    // COUNT of a column counts its non-null values, so it also compares where the nulls are.
    // Weights are summed, scaled by 1000, rounded and cast to an integer: a sum of 12.3456 is
    // compared as 12346, which keeps floating-point printing out of the comparison.
    struct Check {
        const char *table;
        const char *value; // an expression both databases compute alike
    } checks[] = {
        {"KELDA_FIS.EMPRESA", "SUM(LENGTH(LOGOTIPO)) || '/' || SUM(SIF)"},
        {"KELDA.PERMISSAO_USUARIO_EMPRESA", "COUNT(*)"},
        {"KELDA.MENSAGEM_ERRO", "SUM(LENGTH(MENSAGEM))"},
        {"KELDA_RH.FUNCIONARIO", "COUNT(USERNAME)"},
        {"KELDA_FIN.REGIAO_VENDA", "COUNT(*)"},
        {"KELDA_FIN.REGIAO_USUARIO", "COUNT(*)"},
        {"KELDA_FIN.CLIENTE", "SUM(LENGTH(RAZAO_SOCIAL))"},
        {"KELDA_FIN.REPRESENTANTE", "COUNT(*)"},
        {"KELDA_VEN.EQUIPE_VENDA", "COUNT(*)"},
        {"KELDA_VEN.EQUIPE_VENDA_USUARIO", "COUNT(*)"},
        {"KELDA_VEN.PARAMETROS",
         "COUNT(FILTRO_DIGITACAO_PEDIDO) || '/' || COUNT(EXIBE_PROD_EXPEDICAO)"},
        {"KELDA_VEN.LINHA", "COUNT(*)"},
        {"KELDA_VEN.PRODUTO", "SUM(CODIGO_PRODUTO)"},
        {"KELDA_VEN.ROMANEIO", "COUNT(PLACA_VEICULO) || '/' || MIN(DATA) || '/' || MAX(DATA)"},
        {"KELDA_VEN.PEDIDO", "COUNT(DATA_FATURAMENTO) || '/' || SUM(LENGTH(OBSERVACAO))"},
        {"KELDA_VEN.ITEM_PEDIDO", "CAST(SUM(QUANTIDADE) AS BIGINT)"},
        {"KELDA_VEN.ITEM_PEDIDO_LOTE",
         "CAST(ROUND(SUM(PESO) * 1000) AS BIGINT) || '/' || COUNT(ID_ITEM_PRATELEIRA)"},
        {"KELDA_PCP.PRATELEIRA", "COUNT(*)"},
        {"KELDA_PCP.ITEM_PRATELEIRA", "COUNT(*)"},
        {"KELDA_PCP.TABELA_PCP", "SUM(LENGTH(DESCRICAO))"},
        {"KELDA_PCP.ITEM_TABELA_PCP", "COUNT(RASTREABILIDADE)"},
        {"KELDA_PEC.LOTE_ABATE", "SUM(NUMERO_LOTE)"},
        {"KELDA_PEC.REGISTRO_ABATE", "CAST(ROUND(SUM(PESO_CARCACA) * 1000) AS BIGINT)"},
        {"KELDA_PCP.LOTE_ENTRADA",
         "COUNT(DATA_IMPRESSA) || '/' || CAST(ROUND(SUM(PESO) * 1000) AS BIGINT)"},
        {"KELDA_PCP.QUARTEIO", "COUNT(*)"},
        {"KELDA_PCP.PARAMETROS", "COUNT(FORMATO_RASTREABILIDADE)"},
        {"KELDA_VEN.V_LOTE_ABATE_ROMANEIO", "COUNT(NUMERO_LOTE) || '/' || SUM(CODIGO_PRODUTO)"},
    };
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(s_sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string script, expected;
    for (const auto &check : checks) {
        const std::string value = std::string("COUNT(*) || ':' || (") + check.value + ")";
        sqlite3_stmt *stmt = nullptr;
        const std::string sql = "SELECT " + value + " FROM \"" + check.table + '"';
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << check.table << ": " << sqlite3_errmsg(db);
        sqlite3_step(stmt);
        // Dates are ISO text in the file; the server prints timestamps the same way.
        expected += std::string(check.table) + ' '
                    + reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)) + '\n';
        // The column text belongs to the statement and dies with it, so it has to be copied into
        // expected first.
        sqlite3_finalize(stmt);
        // The label keeps the Oracle spelling while FROM uses the server's name, so the two
        // outputs can be compared as one text.
        script += "SELECT '" + std::string(check.table) + " ' || " + value + " FROM "
                  + serverTable(check.table) + ";\n";
    }
    sqlite3_close(db);
    const PsqlResult result = psql(env("ERP_PG_ADMIN", "erp_admin"), "", script);
    // A zero status shows only that psql logged in and reached the end of the script. A SELECT
    // that failed prints no line and shows up in the comparison below.
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
}

TEST_F(ErpOnServer, LoginsAreTheServersAndTheRoleGrantsOnlyReading)
{
    // A wrong password is refused by the server.
    EXPECT_NE(psql("vendedor", "gerente", "SELECT 1;").status, 0);
    EXPECT_EQ(psql("vendedor", "vendedor", "SELECT 1;").out, "1\n");
    struct Case {
        const char *name;
        const char *sql;
        const char *expected; // what the session prints, "denied" for an error
    } cases[] = {
        {"the user alone reads nothing: the ERP role is not a default role",
         "SELECT count(*) FROM kelda_fis.empresa;", "denied\n"},
        {"the enabled role reads the business tables",
         "SET ROLE kelda_user; SELECT count(*) FROM kelda_fis.empresa;", "4\n"},
        {"and the view",
         "SET ROLE kelda_user; SELECT count(*) > 0 FROM kelda_ven.v_lote_abate_romaneio;", "t\n"},
        {"but changes none of them",
         "SET ROLE kelda_user; UPDATE kelda_ven.pedido SET observacao = 'x';", "denied\n"},
        {"nor its own grants",
         "SET ROLE kelda_user; INSERT INTO kelda.permissao_usuario_empresa VALUES ('VENDEDOR', 3);",
         "denied\n"},
        {"USER is the login, not the role",
         "SET ROLE kelda_user; SELECT upper(session_user::text), current_user;",
         "VENDEDOR|kelda_user\n"},
        {"a role the user was not granted", "SET ROLE pg_monitor;", "denied\n"},
    };
    for (const auto &c : cases) {
        // Each entry runs in its own login, so a role enabled in one does not reach the next.
        // :ERROR speaks of the last statement before it, here the one under test.
        const std::string script = std::string(c.sql) + "\n\\if :ERROR\n\\echo denied\n\\endif\n";
        EXPECT_EQ(psql("vendedor", "vendedor", script).out, c.expected) << c.name;
    }
    // Secrets only: the users' SCRAM verifiers, no password for the ERP role.
    EXPECT_EQ(psql(env("ERP_PG_ADMIN", "erp_admin"), "",
                   "SELECT rolname || ':' || coalesce(left(rolpassword, 14), 'none') || ':' || "
                   "rolinherit || ':' || rolcanlogin FROM pg_authid WHERE rolname IN "
                   "('gerente', 'vendedor', 'convidado', 'kelda_user') ORDER BY 1;")
                  .out,
              "convidado:SCRAM-SHA-256$:false:true\ngerente:SCRAM-SHA-256$:false:true\n"
              "kelda_user:none:true:false\nvendedor:SCRAM-SHA-256$:false:true\n");
}

TEST_F(ErpOnServer, SessionTablesArePrivateToTheirSession)
{
    // Rows a session hands over stay in it: a second session sees none, and
    // the accounting work table of one is never emptied by another.
    const std::string write = sessionPrologue()
                              + "INSERT INTO pg_temp.kelda_session (name, c_value, n_value) "
                                "VALUES ('*BDE*LANGUAGE', '3', 1);\n"
                                "SELECT count(*) FROM pg_temp.kelda_session;\n";
    // Each psql call is a session of its own and ends before the next begins, so the check after
    // this one would also find a row that had outlived its session.
    EXPECT_EQ(psql("gerente", "gerente", write).out, "1\n");
    EXPECT_EQ(psql("convidado", "convidado",
                   sessionPrologue() + "SELECT count(*) FROM pg_temp.kelda_session;\n")
                  .out,
              "0\n");
    // Before its preparation a session has no such table: nothing falls
    // back to a table shared by every session.
    EXPECT_EQ(psql("gerente", "gerente",
                   "SET ROLE kelda_user;\nSELECT count(*) FROM kelda.kelda_session;\n"
                   "\\if :ERROR\n\\echo missing\n\\endif\n")
                  .out,
              "missing\n");
}

TEST_F(ErpOnServer, TheLayersSessionEnablesTheRoleAndFindsItsOwnTables)
{
    // The ERP's statements name the session tables by their Oracle names;
    // on the server they are the session's temporary tables, made when the
    // ERP role is enabled.
    const std::string uri = "postgresql:///" + env("ERP_PG_DATABASE")
                            + "?host=" + env("ERP_PG_HOST") + "&port=" + env("ERP_PG_PORT", "5432");
    EXPECT_THROW(Connection::open(uri, demo::salesUser, "wrong"), OraError);
    const auto connection = Connection::open(uri, demo::salesUser, demo::salesPassword);
    // Yields -1 when there is no row at all, a value that none of the checks below accepts.
    const auto count = [&](const char *table) {
        auto cursor = connection->openCursor(std::string("SELECT COUNT(*) FROM ") + table);
        return cursor->next() ? cursor->value(0).toInt() : -1;
    };
    // Without the role nothing of the ERP is within reach.
    EXPECT_THROW(count("KELDA_VEN.PEDIDO"), OraError);
    // The code matters here and not only the exception, so this is a try block: 1924 is Oracle's
    // ORA-01924, role not granted or does not exist.
    try {
        connection->execute("SET ROLE PG_MONITOR");
        ADD_FAILURE() << "a role the user was not granted was enabled";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1924) << e.what();
    }
    // Has to come before the statements on the session tables, which do not exist until the role
    // is enabled.
    connection->execute("SET ROLE KELDA_USER");
    EXPECT_GT(count("KELDA_VEN.PEDIDO"), 0);
    connection->execute("INSERT INTO KELDA.KELDA_SESSION (NAME, C_VALUE, N_VALUE) "
                        "VALUES ('*BDE*LANGUAGE', '3', 1)");
    EXPECT_EQ(count("KELDA.KELDA_SESSION"), 1);
    EXPECT_EQ(count("KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    // Enabling the role again keeps the session's rows.
    connection->execute("SET ROLE KELDA_USER");
    // Still the one row inserted above: the second SET ROLE neither emptied the table nor made a
    // new one.
    EXPECT_EQ(count("KELDA.KELDA_SESSION"), 1);
    // Even with the role enabled, the business tables can only be read.
    EXPECT_THROW(connection->execute("DELETE FROM KELDA_VEN.PEDIDO"), OraError);
}

} // namespace
} // namespace erpdb::erp::pg::test
