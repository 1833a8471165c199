/*
 * Opens a database through the C interface of the database layer and brings the session into the
 * state the plug-in expects. The constructor works in a fixed order: open, enable the role on a
 * server, set the date format and company, then insert the hand-over rows. Its statements go
 * through exec, which turns an error text of the C interface into an exception.
 */
#include "host_session.h"

#include "cli/erp_role.h"
#include "db/erpdb.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace {

// Takes an error text of the database layer and raises it.
[[noreturn]] void raise(char *error)
{
    // The text is copied before the layer's buffer is freed.
    std::string text = error ? error : "unknown database error";
    erpdb_free(error);
    throw std::runtime_error(text);
}

} // namespace

HostSession::HostSession(const HostOptions &options)
{
    char *error = nullptr;
    m_connection =
        erpdb_open(options.databaseFile.toUtf8().constData(), options.user.toUtf8().constData(),
                   options.password.toUtf8().constData(), &error);
    if (!m_connection)
        raise(error);
    if (tools::isServerTarget(options.databaseFile.toStdString()))
        exec(tools::enableErpRole);
    exec("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    exec("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:EMPRESA); END;", {"EMPRESA"},
         {QString::number(options.company)});
    // Incremented before use, so the four rows are numbered 1 to 4.
    int order = 0;
    // The session's rows are no place for a password a URI may hold.
    writeHandOver(
        "SERVER NAME",
        QString::fromStdString(tools::targetWithoutPassword(options.databaseFile.toStdString())),
        ++order);
    writeHandOver("USER NAME", options.user, ++order);
    writeHandOver("LANGUAGE", QString::number(options.language), ++order);
    writeHandOver("DEFAULT COMPANY", QString::number(options.company), ++order);
}

bool HostSession::isReadOnly() const
{
    return erpdb_is_read_only(m_connection) == 1;
}

HostSession::~HostSession()
{
    erpdb_close(m_connection);
}

void HostSession::writeHandOver(const QString &name, const QString &value, int order)
{
    exec("INSERT INTO kelda.kelda_session (name, c_value, n_value) VALUES (:NAME, :C_VALUE, "
         ":N_VALUE)",
         {"NAME", "C_VALUE", "N_VALUE"}, {"*BDE*" + name, value, QString::number(order)});
}

void HostSession::exec(const char *sql, const QStringList &names, const QStringList &values)
{
    // Holds names and values in turn, name at an even index and its value right after, and keeps
    // the bytes alive until the call returns. Pointers are taken in a second loop, once the vector
    // has stopped growing. Both lists must have the same length.
    std::vector<QByteArray> storage;
    std::vector<const char *> nameTexts;
    std::vector<const char *> valueTexts;
    for (qsizetype i = 0; i < names.size(); ++i) {
        storage.push_back(names[i].toUtf8());
        storage.push_back(values[i].toUtf8());
    }
    for (std::size_t i = 0; i < storage.size(); i += 2) {
        nameTexts.push_back(storage[i].constData());
        valueTexts.push_back(storage[i + 1].constData());
    }
    char *error = nullptr;
    if (erpdb_exec_params(m_connection, sql, static_cast<int>(nameTexts.size()), nameTexts.data(),
                          valueTexts.data(), &error)
        != 0)
        raise(error);
}
