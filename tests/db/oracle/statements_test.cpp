// The ERP's own statements (session, common routines, error dialog, company
// list, searches in region and team mode, lookups) on the demo database.
#include "db/erp/demo_settings.h"
#include "db/ora_error.h"
#include "support/demo_database.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>

namespace erpdb::oracle::testing {
namespace {

// Limits a search to the regions the user may see. With VISUALIZAR_REGIOES at 0 the row's region
// must be listed for USER in REGIAO_USUARIO; with 1 the first branch is false and the second lets
// the row through. X stands for the region column and must be replaced by R() before the text is
// run. The alias FU has to come from the FROM clause, which is what the fu fragment below is for.
const std::string ruleR = "(((FU.VISUALIZAR_REGIOES = 0) AND  EXISTS (SELECT 1\n"
                          "        FROM KELDA_FIN.REGIAO_USUARIO RU\n"
                          "       WHERE RU.SEQUENCIAL_REGIAO_VENDA = X\n"
                          "         AND RU.USUARIO = USER)) OR (FU.VISUALIZAR_REGIOES = 1))";
// The team counterpart of ruleR: a row passes when USER belongs to the team of the order. It
// refers to PED directly, so a query that uses it must have PEDIDO under the alias PED in its FROM
// clause.
const std::string ruleT = "EXISTS (SELECT 1\n          FROM KELDA_VEN.EQUIPE_VENDA_USUARIO EU\n"
                          "         WHERE EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA\n"
                          "           AND EU.USERNAME = USER)";
// An inline view for the FROM list that gives ruleR its alias FU. It is joined without a
// condition, so a user with no FUNCIONARIO row would make the whole search come back empty,
// whatever the regions say.
const std::string fu =
    "(SELECT VISUALIZAR_REGIOES FROM KELDA_RH.FUNCIONARIO WHERE USERNAME = USER) FU";

// Fills the column into ruleR. R("ROM.SEQUENCIAL_REGIAO_VENDA") turns the line ending in "= X"
// into one ending in "= ROM.SEQUENCIAL_REGIAO_VENDA"; the alias used must exist in the query
// around it.
std::string R(const std::string &column)
{
    std::string r = ruleR;
    // The blank and the line break are part of the pattern because a bare X would first match
    // inside EXISTS. Both are put back around the column. If ruleR lost this exact sequence, find
    // would return npos and replace would throw std::out_of_range.
    r.replace(r.find(" X\n"), 3, " " + column + "\n");
    return r;
}

// A search as the lookup dialog wraps it, with a search and a sort.
std::string lookup(const std::string &sql, const std::string &where = "")
{
    // The condition applies outside the wrapped query, so it can name only the columns that query
    // returns, by their quoted aliases such as "Descricao". The ORDER BY comment comes last and
    // ends its line, which lets a caller append a sort to the result, as SearchAllRegions does.
    return "SELECT * FROM (\n" + sql + "\n)\n/* Clausula WHERE */\n" + where
           + "\n/* Clausula ORDER BY */\n";
}

// One statement and what RunAsWritten expects of it. The trailing members have defaults, so an
// entry that should succeed with rows needs just a name, its text and any parameters.
struct Statement {
    // Used only to label a failure, so that it can be traced back to its entry.
    const char *name;
    std::string sql;
    // Keyed by the parameter name without its colon and in upper case: :empresa is given as
    // EMPRESA, and :1 as "1".
    std::map<std::string, Param> params = {};
    bool rows = true;       // the demo data gives at least one row
    std::string error = {}; // or the start of the error Oracle gives
};

// The entries run in this order on one session, and the order matters: InconsistencyBlocks and
// HandOverDelete delete rows, so the queries that read the same tables stand before them. An entry
// that is not a SELECT needs rows set to false, because OracleSession::run returns an empty list
// for it.
std::vector<Statement> statements()
{
    // The same company that SetUp puts into the session, so statements that take it as a parameter
    // and those that ask the package for it agree.
    const Param empresa = Param::number("1");
    // The searches carry their optional filters as DECODE(0, 0, column, 0). The first two
    // arguments are equal, so DECODE returns the column, which is then compared with itself and
    // the filter lets rows through. A row whose column is NULL still drops out, since NULL = NULL
    // is not true: an order without a load, for example, is not found by SearchOrdersRegion. Keep
    // the odd spacing and mixed case of the texts, as the translator is meant to be tested on
    // them.
    return {
        {"CurrentCompany", "select KELDA.PKG_KELDA.Get_Empresa EMPRESA from dual"},
        {"CompanyName",
         "select RAZAO_SOCIAL NOME from KELDA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         {{"EMPRESA", empresa}}},
        {"CompanyLogo", "SELECT LOGOTIPO FROM KELDA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
                        "KELDA.PKG_KELDA.GET_EMPRESA"},
        {"DatabaseUser", "select user \"USER\" from dual"},
        {"ServerClock", "SELECT SYSDATE \"Data\" FROM DUAL"},
        {"LoadDescription",
         "SELECT PLACA_VEICULO ||' - ' || TO_DATE(DATA, 'DD/MM/YYYY') FROM KELDA_VEN.ROMANEIO "
         "WHERE SEQUENCIAL_ROMANEIO = :1\nAND (SEQUENCIAL_REGIAO_VENDA > 0)",
         {{"1", Param::number("1")}},
         false},
        {"OrderRegionDescription",
         "SELECT REG.NOME FROM KELDA_VEN.PEDIDO PED, KELDA_FIN.REGIAO_VENDA REG WHERE "
         "SEQUENCIAL_PEDIDO = :1\nAND (PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA)",
         {{"1", Param::number("1")}},
         false},
        {"AgentDescription",
         "SELECT REP.RAZAO_SOCIAL FROM KELDA_VEN.PEDIDO PED, KELDA_FIN.REPRESENTANTE REP WHERE "
         "REP.CODIGO_REPRESENTANTE = :1\nAND (PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE)",
         {{"1", Param::number("1")}},
         false},
        {"ReadableError",
         "select kelda.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {{"1", Param::string("ORA-00942: table or view does not exist")}}},
        {"InconsistencyList",
         "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
         "  from kelda_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie",
         {},
         false},
        {"InconsistencyBlocks",
         "BEGIN  KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
         "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
         {},
         false},
        {"HandOverRows",
         "select * from kelda.kelda_session where name like '*BDE*%' order by n_value",
         {},
         false},
        {"HandOverDelete", "delete kelda.kelda_session where name like '*BDE*%'", {}, false},
        {"CompanyList",
         "select * from(\nselect codigo_empresa,\n"
         "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,\n"
         "       uf,\n       cidade ||' - ' ||uf cidade,\n       razao_social nome_empresa\n"
         "from kelda_fis.empresa\nwhere kelda.permissao_empresa(empresa.codigo_empresa) = 1\n"
         ")order by razao_social"},
        {"RegionPermission",
         "SELECT VISUALIZAR_REGIOES\n  FROM KELDA_RH.FUNCIONARIO\n WHERE USERNAME = USER"},
        {"OrderEntryFilter",
         " select /*PRG #344*/ p.filtro_digitacao_pedido \n   from kelda_ven.parametros p"
         "                 \n  where p.codigo_empresa = :codigo_empresa     ",
         {{"CODIGO_EMPRESA", empresa}}},
        {"SearchTeams",
         lookup(" select /*PRG #6134*/ e.id_equipe_venda \"Código\", e.Descricao \"Descricao\"\n"
                "   from kelda_ven.equipe_venda e ,\n        kelda_ven.equipe_venda_usuario eu\n"
                "  where e.id_equipe_venda = eu.id_equipe_venda\n    and eu.username = user",
                "WHERE Upper(\"Descricao\") LIKE '%A%' ")},
        {"SearchAllRegions",
         lookup("SELECT /*PRG #6134*/ SEQUENCIAL_REGIAO_VENDA \"Código\", NOME \"Nome\"  FROM "
                "KELDA_FIN.REGIAO_VENDA")
             + "ORDER BY \"Nome\""},
        // As written, the unqualified column names both tables: Oracle rejects it.
        {"SearchUserRegionsAsWritten",
         lookup(" select /*PRG #6134*/ sequencial_regiao_venda \"Código\", nome \"Descricao\"\n"
                "   from kelda_fin.regiao_venda rv,\n        kelda_fin.regiao_usuario ru\n"
                "  where rv.sequencial_regiao_venda = ru.sequencial_regiao_venda\n"
                "    and ru.usuario = user"),
         {},
         false,
         "ORA-00918: column ambiguously defined at line 2"},
        {"SearchUserRegionsQualified",
         lookup(" select /*PRG #6134*/ rv.sequencial_regiao_venda \"Código\", nome \"Descricao\"\n"
                "   from kelda_fin.regiao_venda rv,\n        kelda_fin.regiao_usuario ru\n"
                "  where rv.sequencial_regiao_venda = ru.sequencial_regiao_venda\n"
                "    and ru.usuario = user"),
         {},
         false},
        {"SearchLoadsRegion",
         lookup(
             " SELECT /*PRG# 344*/ ROM.SEQUENCIAL_ROMANEIO \"Romaneio\"\n"
             "        ,TRUNC(ROM.DATA) \"Data\"\n        ,REG.NOME \"Região Venda\"\n"
             "   FROM KELDA_VEN.ROMANEIO ROM\n        ,KELDA_FIN.REGIAO_VENDA REG\n        ,"
                 + fu
                 + "\n  WHERE ROM.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA\n"
                   "    AND ROM.SEQUENCIAL_REGIAO_VENDA = DECODE( 0 "
                   ",0,ROM.SEQUENCIAL_REGIAO_VENDA,0)\n"
                   "    AND ROM.PLACA_VEICULO IS NOT NULL\n    AND ROM.NUMERO_LACRE IS NOT NULL\n"
                   "    AND ROM.CODIGO_EMPRESA = 1\n    AND "
                 + R("ROM.SEQUENCIAL_REGIAO_VENDA") + "\n  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC",
             "WHERE \"Data\" >= '01/01/2000' ")},
        {"SearchLoadsTeam",
         lookup(" SELECT /*PRG# 344*/ DISTINCT ROM.SEQUENCIAL_ROMANEIO \"Romaneio\"\n"
                "        ,TRUNC(ROM.DATA) \"Data\"\n        ,E.DESCRICAO \"Equipe Venda\"\n"
                "   FROM KELDA_VEN.ROMANEIO ROM\n        ,KELDA_VEN.PEDIDO PED\n"
                "        ,KELDA_VEN.EQUIPE_VENDA E\n"
                "  WHERE ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO\n"
                "    AND PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA\n"
                "    AND PED.ID_EQUIPE_VENDA = DECODE( 0 ,0,PED.ID_EQUIPE_VENDA,0)\n"
                "    AND ROM.PLACA_VEICULO IS NOT NULL\n    AND ROM.NUMERO_LACRE IS NOT NULL\n"
                "    AND ROM.CODIGO_EMPRESA = 1\n    AND "
                + ruleT + "\n  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC")},
        {"SearchOrdersRegion",
         lookup(
             " SELECT /*PRG# 344*/ PED.SEQUENCIAL_PEDIDO \"Pedido\"\n"
             "        ,ROM.SEQUENCIAL_ROMANEIO \"Romaneio\"\n        ,REG.NOME \"Região Venda\"\n"
             "   FROM KELDA_VEN.ROMANEIO ROM\n        ,KELDA_VEN.PEDIDO PED\n"
             "        ,KELDA_FIN.REGIAO_VENDA REG\n        ,"
             + fu
             + "\n  WHERE ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO\n"
               "    AND PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA\n"
               "    AND PED.SEQUENCIAL_ROMANEIO = DECODE(0 ,0,PED.SEQUENCIAL_ROMANEIO,0)\n"
               "    AND PED.SEQUENCIAL_REGIAO_VENDA = DECODE( 0 ,0,PED.SEQUENCIAL_REGIAO_VENDA,0)\n"
               "    AND PED.CODIGO_EMPRESA = 1\n    AND "
             + R("PED.SEQUENCIAL_REGIAO_VENDA") + "\n  ORDER BY PED.SEQUENCIAL_PEDIDO DESC")},
        {"SearchAgentsTeam",
         lookup(" SELECT /*PRG# 344*/ DISTINCT PED.CODIGO_REPRESENTANTE \"Agente\"\n"
                "        ,REP.razao_social \"Descrição\"\n        ,PED.SEQUENCIAL_ROMANEIO "
                "\"Romaneio\"\n"
                "        ,PED.SEQUENCIAL_PEDIDO \"Pedido\"\n   FROM KELDA_VEN.PEDIDO PED\n"
                "        ,KELDA_FIN.REPRESENTANTE REP\n"
                "  WHERE PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE\n"
                "    AND PED.ID_EQUIPE_VENDA = DECODE(0 ,0,PED.ID_EQUIPE_VENDA,0)\n"
                "    AND PED.SEQUENCIAL_ROMANEIO = DECODE( 0,0,PED.SEQUENCIAL_ROMANEIO,0)\n"
                "    AND PED.SEQUENCIAL_PEDIDO = DECODE (0,0,PED.SEQUENCIAL_PEDIDO,0)\n"
                "    AND PED.CODIGO_EMPRESA = 1\n    AND "
                    + ruleT + "\n  ORDER BY PED.SEQUENCIAL_PEDIDO DESC",
                "WHERE Lower(\"Descrição\") LIKE '%a%' ")},
        {"SearchCustomersRegion",
         lookup(" SELECT /*PRG# 344*/ DISTINCT CLI.CODIGO_CLIENTE \"Código\"\n"
                "        ,CLI.RAZAO_SOCIAL \"Cliente\"\n        ,PED.SEQUENCIAL_ROMANEIO "
                "\"Romaneio\"\n"
                "        ,PED.SEQUENCIAL_PEDIDO \"Pedido\"\n        ,ped.codigo_representante "
                "\"Agente\"\n"
                "   FROM KELDA_VEN.PEDIDO PED\n        ,KELDA_FIN.CLIENTE CLI\n"
                "        ,kelda_fin.representante rep\n        ,"
                    + fu
                    + "\n  WHERE PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE\n"
                      "    AND ped.codigo_representante = rep.codigo_representante\n"
                      "    AND PED.SEQUENCIAL_REGIAO_VENDA = DECODE(0 "
                      ",0,PED.SEQUENCIAL_REGIAO_VENDA, 0)\n"
                      "    AND PED.SEQUENCIAL_ROMANEIO = DECODE(0,0,PED.SEQUENCIAL_ROMANEIO,0)\n"
                      "    AND PED.SEQUENCIAL_PEDIDO = DECODE(0,0,PED.SEQUENCIAL_PEDIDO,0)\n"
                      "    AND PED.CODIGO_REPRESENTANTE = DECODE(0,0,PED.CODIGO_REPRESENTANTE,0)\n"
                      "    AND PED.CODIGO_EMPRESA = 1\n    AND "
                    + R("PED.SEQUENCIAL_REGIAO_VENDA") + "\n  ORDER BY PED.SEQUENCIAL_PEDIDO DESC",
                "WHERE \"Código\" > '0' ")},
        {"SearchProductsRegion",
         lookup(" SELECT /*PRG# 344*/ DISTINCT PRD.CODIGO_PRODUTO \"Produto\"\n"
                "        ,PRD.DESCRICAO \"Descrição\"\n        ,PED.SEQUENCIAL_PEDIDO \"Pedido\"\n"
                "   FROM KELDA_VEN.PEDIDO PED\n        ,KELDA_VEN.ITEM_PEDIDO IPE\n"
                "        ,KELDA_VEN.ITEM_PEDIDO_LOTE IPL\n        ,KELDA_VEN.PRODUTO PRD\n        ,"
                + fu
                + "\n  WHERE PED.SEQUENCIAL_PEDIDO = IPE.SEQUENCIAL_PEDIDO\n"
                  "    AND IPE.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                  "    AND IPL.SEQUENCIAL_PRODUTO = PRD.SEQUENCIAL_PRODUTO\n"
                  "    AND PED.SEQUENCIAL_ROMANEIO = DECODE( 0,0,PED.SEQUENCIAL_ROMANEIO,0)\n"
                  "    AND PED.SEQUENCIAL_PEDIDO = DECODE(0,0,PED.SEQUENCIAL_PEDIDO,0)\n"
                  "    AND PED.CODIGO_EMPRESA = 1\n    AND "
                + R("PED.SEQUENCIAL_REGIAO_VENDA")
                + "\n  ORDER BY PED.SEQUENCIAL_PEDIDO, PRD.CODIGO_PRODUTO")},
        {"SearchProductionTables",
         lookup(" SELECT /*PRG #7852*/ T.ID_TABELA_PCP \"Número\", T.DESCRICAO \"Descrição\" FROM "
                "KELDA_PCP.TABELA_PCP T where T.codigo_empresa = 1")},
        {"ProductLines",
         "SELECT L.CODIGO_LINHA\n     , L.DESCRICAO\n     , L.SIGLA\n  FROM KELDA_VEN.LINHA L\n"
         "ORDER BY L.DESCRICAO"},
        {"LoadObservations",
         "SELECT SEQUENCIAL_PEDIDO, TRIM(OBSERVACAO) OBSERVACAO FROM KELDA_VEN.PEDIDO WHERE "
         "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ORDER BY SEQUENCIAL_PEDIDO ASC",
         {{"SEQUENCIAL_ROMANEIO", Param::number("1")}},
         false},
    };
}

// Gives each test a new logged-in session, while the database file behind it is the one shared by
// the whole test process.
class Statements : public ::testing::Test {
protected:
    // The order counts: the login comes first, then the date and number settings, then the
    // company. An exception from one of these steps fails the test before its body runs.
    void SetUp() override
    {
        // USER in the statements is this login, so the region and team rules are judged by the
        // rights of the manager in the demo data. The first call of demoDatabasePath also builds
        // the file, which makes the first test the slow one.
        m_db = std::make_unique<OracleSession>(Connection::open(
            demoDatabasePath(), erp::demo::managerUser, erp::demo::managerPassword));
        // The session as the library prepares it.
        m_db->run("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        // Statements such as CompanyLogo read the company back through Get_Empresa instead of
        // taking a parameter, so it must be set before they run.
        m_db->run("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:empresa); END;",
                  {{"EMPRESA", Param::number("1")}});
    }
    // A pointer because OracleSession has no default constructor and its connection is opened only
    // in SetUp. It goes away with the fixture object after each test.
    std::unique_ptr<OracleSession> m_db;
};

// Checks that what the two blocks in SetUp set lasts beyond the calls that set it.
TEST_F(Statements, SessionPreparationTakesEffect)
{
    // Read from the session object and not through SQL. The searches depend on this format:
    // SearchLoadsRegion compares a date with the text '01/01/2000', which Oracle converts by the
    // session's date format.
    EXPECT_EQ(m_db->session().nlsDateFormat, "DD/MM/YYYY");
    // Written with empty parentheses here, while the CurrentCompany entry calls the function
    // without them; both forms have to work. The one row with one column comes back as the text
    // "1".
    EXPECT_EQ(m_db->run("select KELDA.PKG_KELDA.Get_Empresa() EMPRESA from dual"),
              std::vector<std::string>{"1"});
}

// Runs the whole list in one test. The checks are EXPECT and not ASSERT, so one failing statement
// is reported by name and the rest still run.
TEST_F(Statements, RunAsWritten)
{
    for (const Statement &s : statements()) {
        // Declared outside the try block because the rows are checked after it.
        std::vector<std::string> rows;
        try {
            rows = m_db->run(s.sql, s.params);
        } catch (const std::exception &e) {
            // The handler takes std::exception, so a bad parameter in an entry, which raises
            // std::invalid_argument, is reported under that entry's name too and does not end the
            // loop.
            std::string what = e.what();
            // Only the start is compared, so the database may add more text after the expected
            // part. With no expected error the compared part is empty and this check passes, which
            // is why the next one is needed.
            EXPECT_EQ(what.substr(0, s.error.size()), s.error) << s.name << ": " << what;
            // Catches the statement that should have run but failed.
            EXPECT_FALSE(s.error.empty()) << s.name << ": " << what;
            // There are no rows to judge after an error, so the checks for success are skipped.
            continue;
        }
        // An entry that expects an error must not run through: SearchUserRegionsAsWritten fails
        // here if its ambiguous column is accepted.
        EXPECT_TRUE(s.error.empty()) << s.name << ": no error";
        // False makes no demand either way: the statement has to run, but it may return rows or
        // none.
        if (s.rows) {
            EXPECT_FALSE(rows.empty()) << s.name;
        }
    }
}

} // namespace
} // namespace erpdb::oracle::testing
