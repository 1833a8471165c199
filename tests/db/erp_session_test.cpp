// The components on the ERP's own schema and server side: the host's
// hand-over through an attached handle, and a connection of the library's
// own prepared as the ERP expects.
#include "db/connection.h"
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/sqlite/schema.h"
#include "db/erp/sqlite/users.h"
#include "db/erpdb.h"
#include "db/ora_error.h"
#include "db/query.h"
#include "support/temp_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

using namespace erpdb;

namespace {

// The tests build a temporary SQLite file with the ERP schema, then reach it in two ways: through
// a handle the host has already opened, attached to a Database, and through a connection the
// Database opens from its own parameters. Queries find their Database by name. On an own
// connection the after-connect callback enables the role, sets the formats and picks the company
// before the first query gets its rows; an error thrown there has to leave the database
// disconnected. The fixture writes user, role and companies anew for each test and deletes the
// file afterwards.
constexpr const char *rolePassword = "ROLE2PASSWORD";

class ErpSessionTest : public ::testing::Test {
protected:
    ErpSessionTest()
    {
        m_path = uniqueTempPath("erpdb_session.db");
        std::remove(m_path.c_str());
        sqlite3 *db = nullptr;
        sqlite3_open(m_path.c_str(), &db);
        erp::createSchema(db);
        // The user is created in lower case but granted the role and read back as ANA, so both
        // spellings must reach the same user.
        erp::createUser(db, "ana", "pw", erp::PasswordCost::Minimum);
        erp::createRole(db, "KELDA_USER", rolePassword, erp::PasswordCost::Minimum);
        erp::grantRole(db, "ANA", "KELDA_USER");
        // The quoted name is a single SQLite identifier with a dot in it, not a table in an
        // attached schema.
        sqlite3_exec(db,
                     "INSERT INTO \"KELDA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                     "(1, 'Matriz'), (2, 'Filial Sul')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~ErpSessionTest() override { std::remove(m_path.c_str()); }

    // Reads to the end and closes the query, so the caller can give it new SQL at once. A row with
    // fields 1 and Matriz becomes 1|Matriz.
    std::vector<std::string> rows(Query &q)
    {
        std::vector<std::string> result;
        for (q.open(); !q.eof(); q.next()) {
            std::string line;
            for (int i = 0; i < q.fieldCount(); ++i)
                line += (i ? "|" : "") + q.fields(i).asString();
            result.push_back(line);
        }
        q.close();
        return result;
    }

    std::string m_path;
};

TEST_F(ErpSessionTest, HandOverRowsAreReadAndConsumedOnTheHostsConnection)
{
    char *err = nullptr;
    erpdb_conn *host = erpdb_open(m_path.c_str(), "ana", "pw", &err);
    ASSERT_NE(host, nullptr) << err;
    // Written in any order; n_value gives the order.
    const char *names[] = {"NAME", "VALUE", "N"};
    const char *second[] = {"*BDE*USER NAME", "ana", "2"};
    const char *first[] = {"*BDE*LANGUAGE", "3", "1"};
    // The row numbered 2 goes in first, so insertion order cannot pass for the order by n_value
    // checked below.
    for (const auto *values : {second, first})
        ASSERT_EQ(erpdb_exec_params(host,
                                    "insert into kelda.kelda_session (name, c_value, n_value) "
                                    "values (:name, :value, :n)",
                                    3, names, values, &err),
                  0)
            << err;

    Database db("Data_Base");
    db.attachHandle(host);
    Query q;
    q.setDatabaseName("data_base");
    q.setSql({"select * from kelda.kelda_session where name like '*BDE*%' order by n_value"});
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("name").asString(), "*BDE*LANGUAGE");
    EXPECT_EQ(q.fieldByName("C_VALUE").asString(), "3");
    q.setSql({"delete kelda.kelda_session where name like '*BDE*%'"});
    q.execSql();
    q.setSql({"select count(*) N from kelda.kelda_session"});
    EXPECT_EQ(rows(q), std::vector<std::string>{"0"});
    // The Database lets go of the handle first without closing it; the host still owns it, and the
    // 0 below shows that its own close succeeds.
    db.close();
    EXPECT_EQ(erpdb_close(host), 0);
}

TEST_F(ErpSessionTest, OwnConnectionIsPreparedByAfterConnect)
{
    Database db("Data_Base");
    db.setParams({"SERVER NAME=" + m_path, "USER NAME=ana", "PASSWORD=pw", "DEFAULT COMPANY=2"});
    db.setAfterConnect([](Database &d) {
        Query q;
        q.setDatabaseName("Data_Base");
        q.setSql({std::string("SET ROLE KELDA_USER IDENTIFIED BY ") + rolePassword});
        q.execSql();
        q.setSql({"BEGIN KELDA.SET_NLS_PARAMETERS; END;"});
        q.execSql();
        q.setSql({"BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:empresa); END;"});
        // The parameter is text: stod makes 2.0 of "2" and throws if it does not start with a
        // number.
        q.paramByName("empresa").setAsFloat(std::stod(d.paramValue("DEFAULT COMPANY")));
        q.execSql();
    });

    // Nothing has called db.open(), so opening this query is what connects the database and runs
    // the callback above. The company read here is 2 only because the callback came first.
    Query q;
    q.setDatabaseName("Data_Base");
    q.setSql({"select KELDA.PKG_KELDA.Get_Empresa EMPRESA from dual"});
    q.open();
    EXPECT_EQ(q.fieldByName("EMPRESA").asInteger(), 2);
    q.close();
    Session &session = db.connection()->session();
    EXPECT_EQ(session.nlsDateFormat, "DD/MM/YYYY");
    EXPECT_EQ(session.enabledRoles.count("KELDA_USER"), 1u);

    // A key lookup: the key bound as text to :1, the condition on its own
    // line.
    q.setSql({"SELECT RAZAO_SOCIAL FROM KELDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1",
              "AND (CODIGO_EMPRESA > 0)"});
    q.paramByName("1").setAsString("2");
    EXPECT_EQ(rows(q), std::vector<std::string>{"Filial Sul"});
    q.setSql({"select user \"USER\", sysdate \"Data\" from dual"});
    q.open();
    EXPECT_EQ(q.fieldByName("USER").asString(), "ANA");
    EXPECT_EQ(q.fieldByName("Data").dataType(), FieldType::DateTime);
}

TEST_F(ErpSessionTest, WrongRolePasswordNeverShowsIt)
{
    Database db("Data_Base");
    db.setParams({"SERVER NAME=" + m_path, "USER NAME=ana", "PASSWORD=pw"});
    db.setAfterConnect([](Database &) {
        Query q;
        q.setDatabaseName("Data_Base");
        q.setSql({"SET ROLE KELDA_USER IDENTIFIED BY NOTTHEPASSWORD"});
        q.execSql();
    });
    try {
        db.open();
        FAIL();
    } catch (const OraError &e) {
        EXPECT_EQ(std::string(e.what()).find("NOTTHEPASSWORD"), std::string::npos) << e.what();
    }
    // The exception left the callback after the connection was made, so open() has to undo it;
    // otherwise a session without its role would count as connected.
    EXPECT_FALSE(db.connected());
}

} // namespace
