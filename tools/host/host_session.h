#pragma once

#include <QString>
#include <QStringList>

struct erpdb_conn;

struct HostOptions {
    QString databaseFile;
    QString user;
    QString password;
    int company = 1;
    int language = 1;
};

// The ERP's side of a session: opens the database as the user, prepares the
// session (date format, current company) and writes the hand-over rows the
// plug-in reads at DBSync. Closes the connection when destroyed.
class HostSession {
public:
    explicit HostSession(const HostOptions &options);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    erpdb_conn *handle() const { return m_connection; }
    // The database file could only be opened for reading.
    bool isReadOnly() const;

    // Writes one hand-over row ("*BDE*" + name) with its order.
    void writeHandOver(const QString &name, const QString &value, int order);

private:
    void exec(const char *sql, const QStringList &names = {}, const QStringList &values = {});

    erpdb_conn *m_connection = nullptr;
};
