// Statement, data, expected rows or expected error: Oracle's behaviour on
// the fixture of fixture.cpp, run through the database layer on every engine.
// A case whose result differs on one engine says so there, with the reason,
// and states what that engine gives instead.
#include "db/ora_error.h"
#include "fixture.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace erpdb::oracle::testing {
namespace {

// What one engine gives instead of Oracle's result, and why.
struct Difference {
    // The entry applies on this engine alone; on another engine the case keeps its own rows and
    // error. With two entries for one engine the later one would win, because the test walks the
    // whole list.
    EngineKind engine;
    // Printed with %s and recorded in the test report, so it must not be null.
    const char *reason;
    // Replaces the case's rows as a whole and is never merged with them. Leave it empty when the
    // engine gives an error instead, as the sequence cases do.
    std::vector<std::string> rows = {};
    // A text here turns a case that expects rows into one that expects an error on this engine.
    // Left empty, it clears the case's own error, so that the rows above are compared instead.
    std::string error = {};
};

// The table fills this by position, so the order of the fields is part of every entry: a new field
// belongs at the end, or the existing entries shift. Fields left off the end take their defaults,
// but one in the middle has to be written out, which is why a case with parameters and no error
// carries an empty string before them.
struct Case {
    // Becomes part of the GoogleTest name, so it may hold only letters, digits and underscores and
    // must be unique in the table. PrintTo also writes it, and it must not be null.
    const char *name;
    // A std::string rather than a literal, because the nesting cases build their text: 100
    // parentheses on each side must be accepted and 300 must be refused.
    std::string sql;
    // Compared whole and in order, so a query with several rows needs an ORDER BY or some other
    // rule that settles their order. If error is empty too, the query must return no rows. Numbers
    // appear as Oracle prints them and dates in ISO form: OuterJoinChain expects 4|NULL|Ana for an
    // order whose vehicle plate is NULL.
    std::vector<std::string> rows = {}; // expected rows, "a|b" with NULL as "NULL"
    // Only this many characters are compared, so ORA-01476 accepts whatever message follows the
    // code, while the longer texts also pin the wording, such as the line and column of an
    // unsupported construct. When it is set, rows is not looked at.
    std::string error = {};             // or the expected start of the error text
    // Keyed by name without the colon. The entry P serves both :P and :p in
    // SameParameterTwiceOneValue. Leaving a name out is not the same as binding NULL:
    // UnboundParameter expects ORA-01008, while ROWNUM <= :N with a bound NULL runs and counts 0
    // rows.
    std::map<std::string, Param> params = {};
    // Decides how text and dates convert without an explicit format. TO_DATE('25/12/2024') fails
    // with ORA-01843 under the default and gives 2024-12-25 under DD/MM/YYYY, so the table holds
    // both cases.
    const char *nls = nullptr; // NLS_DATE_FORMAT, Oracle's default when null
    // Empty when every engine gives Oracle's result. An entry changes the expectation only; the
    // statement, parameters and date format stay the same on each engine.
    std::vector<Difference> differences = {};
};

// The three dates must stay above the table, which copies them: objects in one file are
// initialised in the order of their definition. All are midnights, so a range that should take in
// its last day has to add the fraction itself.
const Param d1 = Param::date("2025-03-01 00:00:00");
const Param d2 = Param::date("2025-03-02 00:00:00");
// Upper end of BetweenDatesWithEndDay. Adding 0.99999 of a day, about 86399 seconds, moves it to
// 23:59:59, which is exactly when order 3 was issued; at plain midnight that order would fall out
// and only order 2 would be left.
const Param d3 = Param::date("2025-03-03 00:00:00");

// Shared by the four sequence cases whose result differs on SQLite. SequenceUnknown needs no
// entry, since a sequence that does not exist gives ORA-02289 on both engines.
const char *const noSequences = "the embedded file has no sequences";

// Many cases share the fixture's four orders, so changing one of them moves many results. Order 3
// has a NULL SEQUENCIAL_ROMANEIO, which is why the outer joins give it NULL and the anti-join
// returns it alone; order 4 is the only one of company 2. SYSDATE is 2025-03-14 10:30:00, so
// TO_DATE('15', 'DD') takes March 2025 from it. Order 2 was issued on 2 March at 14:30: less 1
// March that is 1 day plus 14.5/24, the 1.60416666666667 of DateMinusDateInDays.
const Case cases[] = {
    // NULL and the empty string
    {"EmptyLiteralIsNull",
     "SELECT CASE WHEN '' IS NULL THEN 'sim' END, LENGTH(''), TRIM('   ') FROM DUAL",
     {"sim|NULL|NULL"}},
    {"BoundEmptyStringIsNull",
     "SELECT COUNT(*) FROM KELDA_VEN.PEDIDO WHERE :S IS NULL",
     {"4"},
     "",
     {{"S", Param::string("")}}},
    {"FunctionResultEmptyIsNull",
     "SELECT SUBSTR('abc', 5), LTRIM('xx', 'x'), REPLACE('aa', 'a') FROM DUAL",
     {"NULL|NULL|NULL"}},
    {"ConcatSkipsNull", "SELECT 'a'||NULL, NULL||NULL, NULL||'b'||'' FROM DUAL", {"a|NULL|b"}},
    {"ConcatFormatsNumbersAndDates",
     "SELECT 1.5||'/'||0.5||'/'||-0.25||'/'||SYSDATE FROM DUAL",
     {"1.5/.5/-.25/14-MAR-25"}},
    {"ConcatDateAfterNlsChange",
     "SELECT 'em '||SYSDATE FROM DUAL",
     {"em 14/03/2025"},
     "",
     {},
     "DD/MM/YYYY"},
    {"DecodeMatchesNullAndEmpty",
     "SELECT DECODE(OBSERVACAO, NULL, 'nulo', 'cheio'), DECODE(OBSERVACAO, '', 'vazio') "
     "FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (1, 2) ORDER BY SEQUENCIAL_PEDIDO",
     {"cheio|NULL", "nulo|vazio"}},
    {"DecodeNoMatchNoDefaultIsNull", "SELECT DECODE(2, 1, 'um') FROM DUAL", {"NULL"}},
    {"DecodeStopsAtFirstMatch",
     "SELECT DECODE(1, 1, 'primeiro', 1, 'segundo') FROM DUAL",
     {"primeiro"}},
    {"DecodeConvertsSearchToFirstSearchType",
     "SELECT DECODE(SEQUENCIAL_PEDIDO, '1', 'um', 2, 'dois') FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO < 3 ORDER BY SEQUENCIAL_PEDIDO",
     {"um", "dois"}},
    // Compared in the type of the first search value: text here, so '05' is not 5.
    {"DecodeComparesInFirstSearchType",
     "SELECT DECODE(5, '05', 'texto', 'outro'), DECODE(SEQUENCIAL_PEDIDO, 'a', 'x', 'y') "
     "FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1",
     {"outro|y"}},
    // DECODE(v,0,column,v): 0 means no filter, rows with a NULL column drop out.
    {"DecodeZeroFilterKeepsNullsOut",
     "SELECT COUNT(*) FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_ROMANEIO = DECODE( 0 ,0,SEQUENCIAL_ROMANEIO,0)",
     {"3"}},
    {"DecodeBoundFilter",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_ROMANEIO = DECODE(:R,0,SEQUENCIAL_ROMANEIO,:R)",
     {"2"},
     "",
     {{"R", Param::number("11")}}},
    {"NvlKeepsFirstArgumentType",
     "SELECT NVL(SEQUENCIAL_ROMANEIO, 0), NVL(OBSERVACAO, '-') FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO IN (2, 3) ORDER BY 1",
     {"0|sem romaneio", "11|-"}},

    // Numbers
    {"ToCharNumberFormats",
     "SELECT TO_CHAR(5,'09'), TO_CHAR(-5,'09'), TO_CHAR(12,'999999'), TO_CHAR(7,'0000'), "
     "TO_CHAR(0,'9999'), TO_CHAR(-12,'999999') FROM DUAL",
     {" 05|-05|     12| 0007|    0|    -12"}},
    // More digits than the model: '#' in every position plus the sign's.
    {"ToCharNumberOverflow",
     "SELECT TO_CHAR(123,'09'), TO_CHAR(-12345,'0000') FROM DUAL",
     {"###|#####"}},
    {"ToCharNumberDecimals",
     "SELECT TO_CHAR(2.5,'9'), TO_CHAR(1234.5,'9,999.99'), TO_CHAR(0.5,'FM9.99'), "
     "TO_CHAR(0.5,'9.99') FROM DUAL",
     {" 3| 1,234.50|.5|  .50"}},
    {"ToCharOfTextIsNumeric", "SELECT TO_CHAR('42', '999999') FROM DUAL", {"     42"}},
    {"ToNumberInvalid", "SELECT TO_NUMBER('12a') FROM DUAL", {}, "ORA-01722: invalid number"},
    {"RoundHalfAwayFromZero",
     "SELECT ROUND(2.5), ROUND(-2.5), ROUND(1.005, 2), ROUND(1234.5678, -2), TRUNC(-2.7), "
     "TRUNC(1.999, 2) FROM DUAL",
     {"3|-3|1.01|1200|-2|1.99"}},
    {"SumPrintsExactly", "SELECT SUM(V), ROUND(SUM(V), 3) FROM T.PESOS", {"1|1"}},
    {"DivisionIsDecimal", "SELECT 7/2, 1/3 FROM DUAL", {"3.5|0.333333333333333"}},
    {"WholeNumbersHaveNoIntegerLimit",
     "SELECT 100000 * 100000, 2147483647 + 1, -2147483648 - 1 FROM DUAL",
     {"10000000000|2147483648|-2147483649"}},
    {"DivisionByZero", "SELECT 1/0 FROM DUAL", {}, "ORA-01476"},
    {"AggregatesIgnoreNull",
     "SELECT SUM(VALOR), COUNT(VALOR), COUNT(*), MIN(VALOR), MAX(DATA_EMISSAO) "
     "FROM KELDA_VEN.PEDIDO",
     {"1.005|3|4|-2.5|2025-03-03 23:59:59"}},
    {"SumOfOnlyNullsIsNull",
     "SELECT SUM(VALOR) FROM KELDA_VEN.PEDIDO WHERE VALOR IS NULL",
     {"NULL"}},
    {"TextComparedWithNumberColumn",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = '11'",
     {"2"}},
    {"TextNotANumberComparedWithNumberColumn",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO < 'x'",
     {},
     "ORA-01722"},

    // Text
    {"SubstrEdgeCases",
     "SELECT SUBSTR('abcdef',0,2), SUBSTR('abcdef',-3), SUBSTR('abcdef',-3,2), "
     "SUBSTR('abcdef',2,0), SUBSTR('abcdef',5,10), SUBSTR('abcdef',7) FROM DUAL",
     {"ab|def|de|NULL|ef|NULL"}},
    {"SubstrLtrimObservation",
     "SELECT substr(ltrim(PED.Observacao),1,3) Observacao FROM KELDA_VEN.PEDIDO PED "
     "WHERE PED.SEQUENCIAL_PEDIDO = 1",
     {"urg"}},
    {"LastThreeCharacters",
     "SELECT SUBSTR(S,(LENGTH(S) - 2), 3) FROM T.TEXTO WHERE ID = 3",
     {"ABC"}},
    {"PositionsWidthsAndPlacesBeyondAnyValue",
     "SELECT SUBSTR('abc', 1E300), SUBSTR('abc', -1E300), SUBSTR('abc', 2, 1E300), "
     "LENGTH(LPAD('x', 1E300)), LENGTH(RPAD('x', 5000, 'ab')), ROUND(1.5, 1E10), "
     "TRUNC(15, -1E10) FROM DUAL",
     {"NULL|NULL|bc|4000|4000|1.5|0"}},
    {"DeepNestingWithinTheLimit",
     "SELECT " + std::string(100, '(') + "- -1" + std::string(100, ')') + " FROM DUAL",
     {"1"}},
    {"NestingBeyondTheLimit",
     "SELECT " + std::string(300, '(') + "1" + std::string(300, ')') + " FROM DUAL",
     {},
     "ORA-03001"},
    {"UpperLowerAccented",
     "SELECT UPPER('ação é'), LOWER('ÉL ÇÃ'), LENGTH('ação') FROM DUAL",
     {"AÇÃO É|él çã|4"}},
    {"LikeIsCaseSensitive",
     "SELECT COUNT(*), (SELECT COUNT(*) FROM T.TEXTO WHERE Upper(S) LIKE 'A%') FROM T.TEXTO "
     "WHERE S LIKE 'A%'",
     {"0|1"}},
    {"LikeWildcards", "SELECT ID FROM T.TEXTO WHERE S LIKE 'CX-____-%' OR S LIKE '%*%'", {"3"}},
    {"TextLiteralsCompareBlankPadded",
     "SELECT CASE WHEN 'a ' = 'a' THEN 1 ELSE 0 END FROM DUAL",
     {"1"}},
    {"ColumnComparisonIsNotPadded", "SELECT COUNT(*) FROM T.TEXTO WHERE S = 'a '", {"0"}},
    {"CompanyListCaption",
     "select '('||to_char(codigo_funcionario - 99,'09')||') '||nome razao_social "
     "from kelda_rh.funcionario where codigo_funcionario = 100",
     {"( 01) João"}},

    // Dates
    {"ToCharDateFormats",
     "SELECT TO_CHAR(DATA_EMISSAO,'DD/MM/YYYY'), TO_CHAR(DATA_EMISSAO,'DDMMYY'), "
     "TO_CHAR(DATA_EMISSAO,'HH24:MI:SS'), TO_CHAR(DATA_EMISSAO) FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = 2",
     {"02/03/2025|020325|14:30:00|02-MAR-25"}},
    {"ToCharDateAfterNlsChange",
     "SELECT TO_CHAR(DATA_EMISSAO) FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2",
     {"02/03/2025"},
     "",
     {},
     "DD/MM/YYYY"},
    {"ToDateWithNlsDefault", "SELECT TO_DATE('25-DEC-24') FROM DUAL", {"2024-12-25 00:00:00"}},
    {"ToDateNlsDefaultRejectsSlashes", "SELECT TO_DATE('25/12/2024') FROM DUAL", {}, "ORA-01843"},
    {"ToDateWithNlsChanged",
     "SELECT TO_DATE('25/12/2024') FROM DUAL",
     {"2024-12-25 00:00:00"},
     "",
     {},
     "DD/MM/YYYY"},
    {"ToDateOfDateDropsTime",
     "SELECT TO_DATE(DATA_EMISSAO) FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2",
     {"2025-03-02 00:00:00"},
     "",
     {},
     "DD/MM/YYYY"},
    // The date is first written as 02-MAR-25, which 'DD/MM/YYYY' reads as year 25.
    {"ToDateOfDateWithOtherFormatChangesCentury",
     "SELECT TO_DATE(DATA_EMISSAO, 'DD/MM/YYYY') FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = 2",
     {"0025-03-02 00:00:00"}},
    // The year and month a format leaves out are the current ones (SYSDATE's).
    {"ToDateWithoutYearOrMonth",
     "SELECT TO_DATE('15', 'DD'), TO_DATE('07/20', 'MM/DD'), TO_DATE('10:05', 'HH24:MI') "
     "FROM DUAL",
     {"2025-03-15 00:00:00|2025-07-20 00:00:00|2025-03-01 10:05:00"}},
    {"ToDateDayOutOfMonth", "SELECT TO_DATE('31/02/2025','DD/MM/YYYY') FROM DUAL", {}, "ORA-01847"},
    {"ToDateTrailingText",
     "SELECT TO_DATE('01/01/2025 10','DD/MM/YYYY') FROM DUAL",
     {},
     "ORA-01830"},
    {"ToDateLettersForDigits",
     "SELECT TO_DATE('ab/01/2025','DD/MM/YYYY') FROM DUAL",
     {},
     "ORA-01858"},
    {"ToDateLiteralMismatch", "SELECT TO_DATE('01x01','DD\"-\"MM') FROM DUAL", {}, "ORA-01861"},
    {"DatePlusFractionIsEndOfDay",
     "SELECT :D + 0.99999, :D - 1 FROM DUAL",
     {"2025-03-01 23:59:59|2025-02-28 00:00:00"},
     "",
     {{"D", d1}}},
    {"DateMinusDateInDays",
     "SELECT DATA_EMISSAO - TO_DATE('01/03/2025','DD/MM/YYYY') FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = 2",
     {"1.60416666666667"}},
    {"BetweenDatesWithEndDay",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO "
     "WHERE DATA_EMISSAO between :INI and :FIM + 0.99999 ORDER BY 1",
     {"2", "3"},
     "",
     {{"INI", d2}, {"FIM", d3}}},
    {"TextComparedWithDateUsesNls",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO WHERE DATA_EMISSAO >= '02/03/2025' "
     "ORDER BY 1",
     {"2", "3"},
     "",
     {},
     "DD/MM/YYYY"},
    {"TextColumnBetweenDatesUsesNls",
     "SELECT T.X FROM (SELECT TO_CHAR(DATA_EMISSAO,'DD/MM/YYYY') X FROM KELDA_VEN.PEDIDO) T "
     "WHERE T.X between :INI and :FIM ORDER BY to_date(T.X) DESC",
     {"02/03/2025", "01/03/2025"},
     "",
     {{"INI", d1}, {"FIM", d2}},
     "DD/MM/YYYY"},
    {"TextColumnBetweenDatesBeforeNlsChange",
     "SELECT T.X FROM (SELECT TO_CHAR(DATA_EMISSAO,'DD/MM/YYYY') X FROM KELDA_VEN.PEDIDO) T "
     "WHERE T.X between :INI and :FIM",
     {},
     "ORA-01843",
     {{"INI", d1}, {"FIM", d2}}},
    {"TruncAndRoundDates",
     "SELECT TRUNC(DATA_EMISSAO), ROUND(DATA_EMISSAO), TRUNC(DATA_EMISSAO, 'MM') "
     "FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2",
     {"2025-03-02 00:00:00|2025-03-03 00:00:00|2025-03-01 00:00:00"}},
    {"SysdateAndUser",
     "SELECT SYSDATE \"Data\", USER, user \"USER\" FROM DUAL",
     {"2025-03-14 10:30:00|VENDEDOR|VENDEDOR"}},
    {"DatePastYear9999", "SELECT SYSDATE + 1E300 FROM DUAL", {}, "ORA-01841"},
    {"DateBeforeYear1", "SELECT SYSDATE - 1E7 FROM DUAL", {}, "ORA-01841"},
    {"DateComparedWithNumber",
     "SELECT 1 FROM KELDA_VEN.PEDIDO WHERE DATA_EMISSAO = 1",
     {},
     "ORA-00932"},

    // Outer joins
    {"OuterJoinChain",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO, F.NOME FROM KELDA_VEN.PEDIDO P, "
     "KELDA_VEN.ROMANEIO R, KELDA_RH.FUNCIONARIO F "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) "
     "AND R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO(+) ORDER BY 1",
     {"1|ABC1234|João", "2|XYZ9876|NULL", "3|NULL|NULL", "4|NULL|Ana"}},
    {"OuterJoinChainTermsSwapped",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO, F.NOME FROM KELDA_RH.FUNCIONARIO F, "
     "KELDA_VEN.ROMANEIO R, KELDA_VEN.PEDIDO P "
     "WHERE R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO (+) "
     "AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) ORDER BY 1",
     {"1|ABC1234|João", "2|XYZ9876|NULL", "3|NULL|NULL", "4|NULL|Ana"}},
    // Without (+) the term filters the null-extended rows away.
    {"OuterJoinFilterWithoutMark",
     "SELECT P.SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND R.CODIGO_MOTORISTA = 100",
     {"1"}},
    {"OuterJoinConstantWithMark",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND R.CODIGO_MOTORISTA(+) = 100 "
     "ORDER BY 1",
     {"1|ABC1234", "2|NULL", "3|NULL", "4|NULL"}},
    {"OuterJoinAntiJoin",
     "SELECT P.SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND R.SEQUENCIAL_ROMANEIO IS NULL",
     {"3"}},
    {"OuterJoinedInlineView",
     "SELECT P.SEQUENCIAL_PEDIDO, V.QTD FROM KELDA_VEN.PEDIDO P, "
     "(SELECT SEQUENCIAL_ROMANEIO, COUNT(*) QTD FROM KELDA_VEN.ROMANEIO "
     "WHERE PLACA_VEICULO IS NOT NULL GROUP BY SEQUENCIAL_ROMANEIO) V "
     "WHERE P.SEQUENCIAL_ROMANEIO = V.SEQUENCIAL_ROMANEIO(+) ORDER BY 1",
     {"1|1", "2|1", "3|NULL", "4|NULL"}},
    {"InnerTableThroughOuterJoined",
     "SELECT P.SEQUENCIAL_PEDIDO, F.NOME FROM KELDA_VEN.PEDIDO P, KELDA_RH.FUNCIONARIO F, "
     "KELDA_VEN.ROMANEIO R WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) "
     "AND R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO ORDER BY 1",
     {"1|João", "4|Ana"}},
    {"OuterMarkUnderOr",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) OR P.SEQUENCIAL_PEDIDO = 1",
     {},
     "ORA-01719"},
    {"OuterMarkInInList",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE R.SEQUENCIAL_ROMANEIO(+) IN (10, 11)",
     {},
     "ORA-01719"},
    {"OuterMarkOnTwoTables",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO(+) = R.SEQUENCIAL_ROMANEIO(+)",
     {},
     "ORA-01468"},
    {"OuterMarkInSelectList",
     "SELECT R.PLACA_VEICULO(+) FROM KELDA_VEN.ROMANEIO R",
     {},
     "ORA-30563"},
    {"OuterMarkOnCorrelationColumn",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P WHERE EXISTS (SELECT 1 FROM KELDA_VEN.ROMANEIO R "
     "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO(+))",
     {},
     "ORA-01705"},
    {"OuterMarkInOrderBy",
     "SELECT 1 FROM KELDA_VEN.ROMANEIO R ORDER BY R.PLACA_VEICULO(+)",
     {},
     "ORA-30563"},
    {"OuterJoinedToEachOther",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO(+) = R.SEQUENCIAL_ROMANEIO "
     "AND R.SEQUENCIAL_ROMANEIO(+) = P.SEQUENCIAL_ROMANEIO",
     {},
     "ORA-01416"},

    // Ordering, grouping, analytics, subqueries
    {"NullsSortLastAscending",
     "SELECT SEQUENCIAL_ROMANEIO FROM KELDA_VEN.PEDIDO ORDER BY SEQUENCIAL_ROMANEIO",
     {"10", "11", "12", "NULL"}},
    {"NullsSortFirstDescending",
     "SELECT SEQUENCIAL_ROMANEIO R FROM KELDA_VEN.PEDIDO ORDER BY R DESC",
     {"NULL", "12", "11", "10"}},
    {"AnalyticMinMaxOverAll",
     "SELECT SEQUENCIAL_PEDIDO, MIN(DATA_EMISSAO) OVER() MENOR, MAX(DATA_EMISSAO) OVER() MAIOR "
     "FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 ORDER BY 1",
     {"1|2025-03-01 00:00:00|2025-03-03 23:59:59", "2|2025-03-01 00:00:00|2025-03-03 23:59:59",
      "3|2025-03-01 00:00:00|2025-03-03 23:59:59"}},
    {"ScalarSubqueryWithoutRowIsNull",
     "SELECT (SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 999) FROM DUAL",
     {"NULL"}},
    {"ScalarSubqueryWithTwoRows",
     "SELECT (SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE USERNAME = 'OUTRO') FROM DUAL",
     {},
     "ORA-01427"},
    {"ScalarSubqueryCorrelated",
     "SELECT P.SEQUENCIAL_PEDIDO, (SELECT R.PLACA_VEICULO FROM KELDA_VEN.ROMANEIO R "
     "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO P ORDER BY 1",
     {"1|ABC1234", "2|XYZ9876", "3|NULL", "4|NULL"}},
    {"VisibilityRuleWithUser",
     "SELECT COUNT(*) FROM KELDA_VEN.PEDIDO PED, "
     "(SELECT VISUALIZAR_REGIOES FROM KELDA_RH.FUNCIONARIO WHERE USERNAME = USER) FU "
     "WHERE ((FU.VISUALIZAR_REGIOES = 0) OR (FU.VISUALIZAR_REGIOES = 1))",
     {"4"}},
    {"ExistsAndInList",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO P WHERE EXISTS (SELECT 1 FROM "
     "KELDA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND "
     "R.PLACA_VEICULO IS NOT NULL) AND SEQUENCIAL_PEDIDO IN (1, 2, 3) ORDER BY 1",
     {"1", "2"}},
    {"DistinctAndSimpleCase",
     "SELECT DISTINCT CASE CODIGO_EMPRESA WHEN 1 THEN 'um' ELSE 'outra' END E "
     "FROM KELDA_VEN.PEDIDO ORDER BY E",
     {"outra", "um"}},
    {"GroupByWithOrder",
     "SELECT CODIGO_EMPRESA, COUNT(*) N FROM KELDA_VEN.PEDIDO GROUP BY CODIGO_EMPRESA "
     "ORDER BY N DESC",
     {"1|3", "2|1"}},

    // Oracle leaves the order of rows tied under ORDER BY open; both engines
    // give a grouped query's tied rows in the order of their grouping keys
    // (NULL first), so that a report lists them alike on either.
    {"GroupedRowsTiedUnderOrderByFollowTheirKeys",
     "SELECT CODIGO_EMPRESA, SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO "
     "GROUP BY SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO ORDER BY CODIGO_EMPRESA",
     {"1|3", "1|1", "1|2", "2|4"}},

    {"ColumnOutsideGroupBy",
     "SELECT CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, COUNT(*) FROM KELDA_VEN.PEDIDO "
     "GROUP BY CODIGO_EMPRESA",
     {},
     "ORA-00979"},
    {"ColumnWithAggregateWithoutGroupBy",
     "SELECT SEQUENCIAL_PEDIDO, COUNT(*) FROM KELDA_VEN.PEDIDO",
     {},
     "ORA-00937"},
    {"GroupedExpressionInSelect",
     "SELECT NVL(SEQUENCIAL_ROMANEIO, 0) + 1, COUNT(*) FROM KELDA_VEN.PEDIDO "
     "GROUP BY NVL(SEQUENCIAL_ROMANEIO, 0) ORDER BY 1",
     {"1|1", "11|1", "12|1", "13|1"}},

    // Names and the statement text
    {"QuotedNonAsciiIdentifiers",
     "SELECT \"Descrição_Agente\", \"DESCRIÇÃO_AGENTE\" FROM T.TEXTO WHERE ID = 1",
     {"minúsculo|MAIÚSCULO"}},
    {"UnquotedNonAsciiNameFolds",
     "SELECT observação FROM (SELECT 'x' OBSERVAÇÃO FROM DUAL)",
     {"x"}},
    {"QualifiedByTableName",
     "select funcionario.nome from kelda_rh.funcionario where funcionario.codigo_funcionario = "
     "101",
     {"Ana"}},
    {"InvalidIdentifier", "SELECT XYZ FROM DUAL", {}, "ORA-00904: \"XYZ\": invalid identifier"},
    {"MissingTable",
     "SELECT * FROM KELDA_VEN.XYZ",
     {},
     "ORA-00942: table or view does not exist: KELDA_VEN.XYZ"},
    {"AmbiguousColumn",
     "SELECT SEQUENCIAL_ROMANEIO FROM KELDA_VEN.PEDIDO P, KELDA_VEN.ROMANEIO R",
     {},
     "ORA-00918"},
    {"StarOverViewWithDuplicateNames",
     "SELECT * FROM (SELECT P.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_ROMANEIO FROM KELDA_VEN.PEDIDO "
     "P, KELDA_VEN.ROMANEIO R)",
     {},
     "ORA-00918"},
    {"LineCommentEndsAtLineBreak", "SELECT 1 X -- comentário\n, 2 Y FROM DUAL", {"1|2"}},
    {"RowidColumn",
     "SELECT ROWID, S FROM T.TEXTO WHERE ID = 1",
     {"1|a"},
     "",
     {},
     nullptr,
     {{EngineKind::Postgresql,
       "ROWID is the row's physical address (ctid) as text, not SQLite's row number: it "
       "finds the row again as Oracle's does, and neither engine gives Oracle's own text",
       {"(0,1)|a"}}}},
    {"LookupWrapperWithMarkers",
     "SELECT * FROM (\n SELECT /*PRG# 344*/ ROM.SEQUENCIAL_ROMANEIO \"Romaneio\"\n"
     "   FROM KELDA_VEN.ROMANEIO ROM\n  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC\n)\n"
     "/* Clausula WHERE */\nWHERE Upper(\"Romaneio\") LIKE '1%' \n"
     "/* Clausula ORDER BY */\nORDER BY \"Romaneio\"",
     {"10", "11", "12"}},
    {"LookupWrapperIdenticalMode",
     "SELECT * FROM (\nSELECT SEQUENCIAL_ROMANEIO \"Romaneio\" FROM KELDA_VEN.ROMANEIO\n)\n"
     "/* Clausula WHERE */\nWHERE \"Romaneio\" = '11' \n/* Clausula ORDER BY */",
     {"11"}},
    {"MultiPickActiveLine",
     "SELECT T.*  FROM (\nSELECT ID, S FROM T.TEXTO\n) T \n/* Clausula WHERE */\n"
     "WHERE Upper(\"S\") LIKE '%A%' \n/* Clausula ORDER BY */\n AND ID = 1 ",
     {"1|a"}},

    // Parameters
    {"SameParameterTwiceOneValue",
     "SELECT SEQUENCIAL_PEDIDO FROM KELDA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = :P OR SEQUENCIAL_ROMANEIO = :p + 9",
     {"2"},
     "",
     {{"P", Param::number("2")}}},
    {"NumberedParameter",
     "SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :1",
     {"João"},
     "",
     {{"1", Param::number("100")}}},
    {"UnboundParameter",
     "SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :COD",
     {},
     "ORA-01008: not all variables bound: :COD"},
    {"StringParameterAgainstNumberColumn",
     "SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :COD",
     {"Ana"},
     "",
     {{"COD", Param::string("101")}}},

    // ROWNUM: a row is numbered as it passes its block's WHERE, before
    // grouping and sorting; a term that refuses one number refuses every
    // later row.
    {"AggregatesAsWindows",
     "SELECT ID, SUM(ID) OVER (), AVG(ID) OVER (), COUNT(*) OVER (), MAX(S) OVER ()"
     " FROM T.TEXTO ORDER BY ID",
     {"1|6|2|3|a", "2|6|2|3|a", "3|6|2|3|a"}},
    {"RownumKeepsRowsUntilTheFirstItRefuses",
     "SELECT (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <= 10),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM < 2.5),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM = 1),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM = 2),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM > 1),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM > 0.5),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM >= 1),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <> 4),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <> 2.5),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE 3 >= ROWNUM),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM BETWEEN 1 AND 3),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM BETWEEN 2 AND 3),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <= 0),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <= '4' AND ROWNUM < 6),"
     " (SELECT COUNT(*) FROM T.PESOS WHERE ROWNUM <= :N) FROM DUAL",
     {"10|2|1|0|0|1000|1000|3|1000|3|3|0|0|4|0"},
     "",
     {{"N", Param::null()}}},
    {"RownumCountsAfterTheOtherTerms",
     "SELECT COUNT(*), SUM(ID) FROM T.TEXTO WHERE ID > 1 AND ROWNUM <= 5",
     {"2|5"}},
    {"RownumTopOfAnOrderedView",
     "SELECT ID FROM (SELECT ID FROM T.TEXTO ORDER BY ID DESC) WHERE ROWNUM <= :N",
     {"3", "2"},
     "",
     {{"N", Param::number("2")}}},
    {"RownumPageOfAnOrderedView",
     "SELECT ID, RN FROM (SELECT A.*, ROWNUM RN FROM (SELECT ID FROM T.TEXTO ORDER BY ID) A"
     " WHERE ROWNUM <= 2) WHERE RN >= 2",
     {"2|2"}},
    {"RownumNumbersBeforeTheSort",
     "SELECT ROWNUM, ID FROM (SELECT ID FROM T.TEXTO ORDER BY ID DESC) ORDER BY ID",
     {"3|1", "2|2", "1|3"}},
    {"RownumLimitBeforeTheSort",
     "SELECT ID FROM T.TEXTO WHERE ROWNUM <= 3 ORDER BY ID DESC",
     {"3", "2", "1"}},
    {"RownumInScalarSubquery",
     "SELECT (SELECT S FROM T.TEXTO WHERE ID >= 3 AND ROWNUM = 1) FROM DUAL",
     {"CX-0001-ABC"}},
    {"RownumInAggregatesAndWindows",
     "SELECT MAX(ROWNUM), COUNT(ROWNUM), (SELECT SUM(ROWNUM) FROM T.TEXTO) FROM T.PESOS"
     " WHERE ROWNUM <= 7",
     {"7|7|6"}},
    {"RownumInAWindow",
     "SELECT ID, SUM(ROWNUM) OVER () FROM (SELECT ID FROM T.TEXTO ORDER BY ID) WHERE ROWNUM < 3",
     {"1|3", "2|3"}},
    {"RownumNotAGroupExpression",
     "SELECT ROWNUM, COUNT(*) FROM T.TEXTO GROUP BY ID",
     {},
     "ORA-00979"},

    // Sequences: a row draws one number however often it names NEXTVAL.
    // The embedded file has none.
    {"SequenceCurrentBeforeNextInTheSession",
     "SELECT T.SEQ_TESTE.CURRVAL FROM DUAL",
     {},
     "ORA-08002: sequence T.SEQ_TESTE.CURRVAL is not yet defined in this session",
     {},
     nullptr,
     {{EngineKind::Sqlite, noSequences, {}, "ORA-02289: sequence does not exist"}}},
    {"SequenceNextOncePerRow",
     "SELECT T.SEQ_TESTE.NEXTVAL - T.SEQ_TESTE.NEXTVAL, T.SEQ_TESTE.CURRVAL - T.SEQ_TESTE.NEXTVAL,"
     " CASE WHEN T.SEQ_TESTE.NEXTVAL > 0 THEN 'sim' END FROM DUAL",
     {"0|0|sim"},
     "",
     {},
     nullptr,
     {{EngineKind::Sqlite, noSequences, {}, "ORA-02289: sequence does not exist"}}},
    {"SequenceNotInWhere",
     "SELECT 1 FROM DUAL WHERE T.SEQ_TESTE.NEXTVAL > 0",
     {},
     "ORA-02287: sequence number not allowed here",
     {},
     nullptr,
     {{EngineKind::Sqlite, noSequences, {}, "ORA-02289: sequence does not exist"}}},
    {"SequenceNotInSortedSelect",
     "SELECT T.SEQ_TESTE.NEXTVAL FROM T.TEXTO ORDER BY ID",
     {},
     "ORA-02287: sequence number not allowed here",
     {},
     nullptr,
     {{EngineKind::Sqlite, noSequences, {}, "ORA-02289: sequence does not exist"}}},
    {"SequenceUnknown",
     "SELECT T.NADA.NEXTVAL FROM DUAL",
     {},
     "ORA-02289: sequence does not exist"},

    // Unsupported constructs
    {"UnsupportedRownumUnderOr",
     "SELECT ID FROM T.TEXTO WHERE ROWNUM <= 2 OR ID = 3",
     {},
     "ORA-03001: unimplemented feature: ROWNUM in this condition at line 1, column 30"},
    {"UnsupportedRownumInDelete",
     "DELETE FROM T.TEXTO WHERE ROWNUM <= 2",
     {},
     "ORA-03001: unimplemented feature: ROWNUM in INSERT, UPDATE or DELETE"},
    {"UnsupportedSetOperator",
     "SELECT 1 FROM DUAL\nUNION SELECT 2 FROM DUAL",
     {},
     "ORA-03001: unimplemented feature: set operator UNION at line 2, column 1"},
    {"UnsupportedHierarchy",
     "SELECT 1 FROM DUAL CONNECT BY LEVEL < 3",
     {},
     "ORA-03001: unimplemented feature: hierarchical query (CONNECT) at line 1, column 20"},
    {"UnsupportedAnsiJoin",
     "SELECT 1 FROM KELDA_VEN.PEDIDO P LEFT JOIN KELDA_VEN.ROMANEIO R ON 1 = 1",
     {},
     "ORA-03001: unimplemented feature: ANSI join syntax (LEFT) at line 1, column 34"},
    {"MissingExpression", "SELECT FROM DUAL", {}, "ORA-00936: missing expression"},
    {"TrailingSemicolon", "SELECT 1 FROM DUAL;", {}, "ORA-00911"},
    {"MissingRightParenthesis", "SELECT (1 FROM DUAL", {}, "ORA-00907"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the parameter as raw bytes; with it the tuple shows the case's
// name.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

using EngineCase = std::tuple<EngineKind, Case>;

// GoogleTest makes a new object of this class for each pair of engine and case, so whatever the
// cases share is static: the clock for the whole suite and one fixture for each engine. Everything
// that a case may change, such as the date format, belongs to the session that the test body
// opens.
class Conformance : public ::testing::TestWithParam<EngineCase> {
protected:
    // Runs once before the first case. The expected rows contain fixed values of SYSDATE, such as
    // 14-MAR-25, so the clock object has to exist before a query runs and live until the last one
    // has finished.
    static void SetUpTestSuite() { s_clock = std::make_unique<FixedServerClock>(); }
    // Destroys the clock when the suite ends rather than at program exit, so a suite that runs
    // later in the same program does not find it still in place.
    static void TearDownTestSuite() { s_clock.reset(); }

    // One fixture per engine and process; the cases only read it.
    static const std::string &fixture(EngineKind engine)
    {
        // Static because the test objects do not outlive their case. It holds, for each engine,
        // the string that openConformanceFixture takes. There is no lock, which is enough while
        // GoogleTest runs the cases of a process one after another.
        static std::map<EngineKind, std::string> targets;
        // The lookup comes before the emplace because the arguments of emplace are evaluated even
        // when the key is present: calling it directly would build a new fixture for every case.
        auto it = targets.find(engine);
        // If building the fixture throws, nothing is stored, so that case fails and the next one
        // on the same engine tries again.
        if (it == targets.end())
            it = targets.emplace(engine, createConformanceFixture(engine)).first;
        // The reference stays valid when the other engine's fixture is added later, since a
        // std::map does not move its elements.
        return it->second;
    }

private:
    // Defined in the class through inline, so no separate definition is needed. It is null outside
    // the run of the suite.
    static inline std::unique_ptr<FixedServerClock> s_clock;
};

// The engines this program runs the table on: the PostgreSQL program (label
// postgresql, on the private cluster CTest starts) is this file built with
// CONFORMANCE_ON_POSTGRESQL.
std::vector<EngineKind> engines()
{
#ifdef CONFORMANCE_ON_POSTGRESQL
    // Just the one engine, so this program does not repeat the cases that the other build runs.
    return {EngineKind::Postgresql};
#else
    // GoogleTest asks for this list while it registers the tests, before SetUpTestSuite, so the
    // choice cannot depend on the clock or on a fixture. An engine returned here without a server
    // to run on is dealt with in the test body.
    return conformanceBackends();
#endif
}

// Settles what this engine should give, opens a session of its own, and then takes one of two
// paths: compare the rows, or catch the error and compare its beginning. The order matters: the
// server check has to come before the fixture is built, and the date format has to be set before
// the statement runs.
TEST_P(Conformance, GivesOraclesResult)
{
    // Both names refer to the parameter that GoogleTest keeps for the length of the test, so the
    // case and its texts are not copied. They are const, which is why the expectation is copied
    // further down.
    const auto &[engine, c] = GetParam();
    if (engine == EngineKind::Postgresql && !hasPostgresqlCluster()) {
        // Any value of CI counts, even an empty one, because getenv returns null only for a
        // variable that is not set. On CI the missing server is a failure, since skipping would
        // let a run pass with a whole engine untested.
        if (std::getenv("CI"))
            FAIL() << "no PostgreSQL cluster for the tests (ERPDB_TEST_PG_CLUSTER)";
        // Returns from the test, so the fixture is never requested, and the case is reported as
        // skipped rather than passed.
        GTEST_SKIP() << "no PostgreSQL cluster: scripts/bootstrap installs the server";
    }
    // Start from Oracle's result. These are copies because a difference may overwrite them, while
    // the case itself is const.
    std::vector<std::string> rows = c.rows;
    std::string error = c.error;
    // For most cases the list is empty and Oracle's result stands.
    for (const Difference &d : c.differences) {
        if (d.engine != engine)
            continue;
        // Printed even when the test passes, so the log of a successful run still shows where an
        // engine departs from Oracle and why.
        std::printf("[ DIFFERS  ] %s on %s: %s\n", c.name, engineName(engine), d.reason);
        // Puts the reason into the XML or JSON report as well. A second value under the same key
        // would replace the first.
        RecordProperty("differs", d.reason);
        // Rows and error are replaced together, so nothing of Oracle's expectation is left over.
        // For RowidColumn on PostgreSQL the rows become (0,1)|a and the error stays empty.
        rows = d.rows;
        // For SequenceNextOncePerRow on SQLite the row 0|0|sim is gone by now and this sets
        // ORA-02289, which sends the case down the error path below.
        error = d.error;
    }
    // A new session for each case keeps its state from reaching the next one.
    // SequenceCurrentBeforeNextInTheSession depends on this: CURRVAL is undefined only while the
    // session has not drawn a number, whatever order the cases run in. A date format set by one
    // case likewise ends with its session.
    OracleSession db(openConformanceFixture(fixture(engine)));
    // Left alone when null, so the session keeps the format it opened with; the cases expect that
    // to print 2 March 2025 as 02-MAR-25.
    if (c.nls)
        db.session().nlsDateFormat = c.nls;
    // The error text alone chooses the path. An entry with neither rows nor error therefore
    // expects a query that succeeds and finds nothing.
    if (error.empty()) {
        // An exception is not caught here: it leaves the test body, and GoogleTest reports the
        // case as failed with the exception's text.
        EXPECT_EQ(db.run(c.sql, c.params), rows) << c.sql;
    } else {
        // Only OraError is an expected outcome. An exception of another type passes through and
        // fails the case, even when its text would have matched.
        try {
            // The rows are dropped, since only the failure matters. The table's one DELETE comes
            // through here and must be refused before it touches T.TEXTO, because later cases read
            // the same fixture.
            db.run(c.sql, c.params);
            // Reached only when run() returned normally. The statement is added to the message
            // because there is no exception text to show.
            ADD_FAILURE() << "no error for: " << c.sql;
        } catch (const OraError &e) {
            // Cuts the message to the length of the expected text: for ORA-01476 the first 9
            // characters are compared. A message shorter than that is taken whole and then
            // differs, without substr throwing. The full text is printed on failure.
            EXPECT_EQ(std::string(e.what()).substr(0, error.size()), error) << e.what();
        }
    }
}

// Combine pairs each engine with each case, so a new line in the table becomes a test on every
// engine in the list with no further registration.
INSTANTIATE_TEST_SUITE_P(Oracle, Conformance,
                         ::testing::Combine(::testing::ValuesIn(engines()),
                                            ::testing::ValuesIn(cases)),
                         [](const ::testing::TestParamInfo<EngineCase> &info) {
                             // Without this function the tests would be named by their index, and
                             // inserting a case would rename all those after it. The engine comes
                             // first, so a filter on that prefix selects one engine's cases. It
                             // also keeps the names unique when a case runs on two engines. The
                             // engine's name must itself be made of letters, digits and
                             // underscores.
                             return std::string(engineName(std::get<0>(info.param))) + "_"
                                    + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace erpdb::oracle::testing
