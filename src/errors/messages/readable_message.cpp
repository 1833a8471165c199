/*
 * Turns a raw error text into one for the user by running a query on the database, with a small
 * built-in table as fallback. readableMessage() tries the query first and turns to the table only
 * when the query throws; an answer of nothing is passed on as it is.
 */
#include "readable_message.h"

#include "platform/core/sql_resource.h"

#include "db/query.h"

#include <exception>

// Kept outside the namespaces because Q_INIT_RESOURCE declares a function that must be found at
// global scope; it runs before the SQL resource is read.
static void initErrorMessagesResources()
{
    Q_INIT_RESOURCE(error_messages);
}

namespace errors {

namespace {

// The errors after which no statement reaches the database: their messages
// cannot come from it. The texts are the rows of the ERP's message table
// (src/db/erp/error_messages.sql) for the same codes.
struct ConnectionError {
    const char *code;
    const char *message;
};
constexpr ConnectionError kConnectionErrors[] = {
    {"ORA-03113", "A conexão com o banco de dados foi perdida. Entre novamente no sistema."},
    {"ORA-03114", "Não há conexão com o banco de dados. Entre novamente no sistema."},
    {"ORA-12154", "Servidor de banco de dados não encontrado. Verifique a configuração de acesso."},
    {"ORA-12541", "O servidor de banco de dados não está respondendo."},
};

} // namespace

std::optional<QString> askDatabaseForMessage(const QString &raw)
{
    initErrorMessagesResources();
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(":/sql/error_messages/mensagem_erro.sql"));
    query.paramByName("1").setAsString(raw.toStdString());
    query.open();
    // No row and a NULL message both count as no answer.
    if (query.eof() || query.fieldByName("MENSAGEM").isNull())
        return std::nullopt;
    return QString::fromStdString(query.fieldByName("MENSAGEM").asString());
}

std::optional<QString> connectionErrorMessage(const QString &raw)
{
    // Only the start is compared, so a code further into the text does not match.
    for (const ConnectionError &error : kConnectionErrors)
        if (raw.startsWith(QLatin1String(error.code)))
            return QString::fromUtf8(error.message);
    return std::nullopt;
}

std::optional<QString> readableMessage(const QString &raw)
{
    try {
        return askDatabaseForMessage(raw);
    } catch (const std::exception &) {
        return connectionErrorMessage(raw);
    }
}

} // namespace errors
