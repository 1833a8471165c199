// The PostgreSQL engine: the layer's EngineConnection on the libpq client of
// this folder. Statements are the dialect's PostgreSQL translation; the
// session's NLS date format and a replaced server clock travel to the server
// as settings (erp.nls_date_format, erpdb.sysdate) read by the functions of
// pg_builtins.sql, sent only when they changed.
#include "pg_engine.h"

#include "db/connection.h"
#include "db/datetime.h"
#include "db/ora_error.h"
#include "db/oracle/postgresql_names.h"
#include "db/server_hooks.h"
#include "db/text_case.h"
#include "pg_catalog.h"
#include "pg_session.h"
#include "pg_statement.h"

#include <charconv>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace erpdb {

namespace postgresql {
extern const char *const builtinsSql;
}

namespace {

using postgresql::PgCatalog;

// Prepared statements kept per session, by text: the layer prepares a
// statement for every run, the server keeps it prepared.
constexpr std::size_t maxCachedStatements = 100;

class PgEngineConnection;

class PgEngineStatement final : public EngineStatement {
public:
    PgEngineStatement(PgEngineConnection &engine, postgresql::Statement *statement, std::string sql)
        : m_engine(engine), m_statement(statement), m_sql(std::move(sql))
    {}
    ~PgEngineStatement() override;
    PgEngineStatement(const PgEngineStatement &) = delete;
    PgEngineStatement &operator=(const PgEngineStatement &) = delete;

    void bind(int index, const Variant &value) override { m_statement->bind(index, value); }
    bool step() override;
    void reset() override { m_statement->reset(); }

    int columnCount() const override { return m_statement->columnCount(); }
    std::string columnName(int column) const override { return m_statement->columnName(column); }

    Variant value(int column, SqlType type) const override
    {
        Variant v = m_statement->value(column);
        if (type == SqlType::Date && v.type() == Variant::Type::String)
            if (const auto days = isoTextDayCount(v.toString()))
                return Variant::fromDateTime(*days);
        return v;
    }

    bool isNull(int column) const override
    {
        return m_statement->isNull(column) || m_statement->text(column).empty();
    }

    double asDouble(int column) const override
    {
        const std::string_view t = m_statement->text(column);
        double x = 0;
        std::from_chars(t.data(), t.data() + t.size(), x);
        return x;
    }

    double asDateTime(int column) const override
    {
        const std::string_view t = m_statement->text(column);
        if (t.empty())
            return 0;
        if (const auto days = isoTextDayCount(t.substr(0, 19)))
            return *days;
        return 0;
    }

    std::string_view text(int column) const override { return m_statement->text(column); }

private:
    PgEngineConnection &m_engine;
    postgresql::Statement *m_statement;
    std::string m_sql;
};

class PgEngineConnection final : public EngineConnection {
public:
    PgEngineConnection(const std::string &target, const EngineLogin &login, Session &session)
        : m_session(session)
    {
        // Oracle folds an unquoted user name to upper case, PostgreSQL to
        // lower case: the ERP's logins are lower-case roles.
        m_client =
            postgresql::Session::open(target, oracle::postgresqlName(login.user), login.password);
        m_client->executeScript(postgresql::builtinsSql);
        m_catalog = std::make_unique<PgCatalog>(*m_client);
        setBusyTimeout(login.busyTimeoutMs);
        if (m_session.user.empty())
            m_session.user = upperCase(m_client->user());
    }

    ~PgEngineConnection() override
    {
        // Statements and the catalog's go before the session.
        m_catalog.reset();
        m_cache.clear();
        m_client.reset();
    }
    PgEngineConnection(const PgEngineConnection &) = delete;
    PgEngineConnection &operator=(const PgEngineConnection &) = delete;

    EngineKind kind() const override { return EngineKind::Postgresql; }

    std::unique_ptr<EngineStatement> prepare(const std::string &sql) override
    {
        syncSession();
        // A cached statement not in use, or a new one (kept when the cache
        // has room).
        auto range = m_cache.equal_range(sql);
        for (auto it = range.first; it != range.second; ++it) {
            if (!it->second.inUse) {
                it->second.inUse = true;
                return std::make_unique<PgEngineStatement>(*this, it->second.statement.get(), sql);
            }
        }
        if (m_cache.size() >= maxCachedStatements)
            evictUnused();
        auto entry = m_cache.emplace(sql, Cached{m_client->prepare(sql), true});
        return std::make_unique<PgEngineStatement>(*this, entry->second.statement.get(), sql);
    }

    void release(const std::string &sql, postgresql::Statement *statement)
    {
        auto range = m_cache.equal_range(sql);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.statement.get() == statement) {
                try {
                    statement->clearBindings();
                } catch (const std::exception &) {
                    // A session that failed: the statement goes.
                    m_cache.erase(it);
                    return;
                }
                it->second.inUse = false;
                return;
            }
        }
    }

    void begin() override { m_client->begin(); }
    void commit() override
    {
        m_client->commit();
        m_savepoints.clear();
    }
    void rollback() override
    {
        m_client->rollback();
        m_savepoints.clear();
        m_settingsKnown = false; // settings made in the transaction are undone
    }
    // A savepoint outside any transaction opens one that its release
    // commits, as on the embedded engine (an anonymous block outside a
    // transaction is committed whole or not at all); inside a transaction,
    // a cursor's own included, it is only a savepoint.
    void savepoint(const std::string &name) override
    {
        bool opened = false;
        if (!m_client->savepointInOpenTransaction(name)) {
            m_client->begin();
            m_client->savepoint(name);
            opened = true;
        }
        m_savepoints.emplace_back(name, opened);
    }
    void releaseSavepoint(const std::string &name) override
    {
        m_client->releaseSavepoint(name);
        bool opened = false;
        while (!m_savepoints.empty()) {
            const auto [last, began] = m_savepoints.back();
            m_savepoints.pop_back();
            opened = opened || began;
            if (last == name)
                break;
        }
        if (opened)
            m_client->commit();
    }
    void rollbackToSavepoint(const std::string &name) override
    {
        m_client->rollbackToSavepoint(name);
        m_settingsKnown = false;
    }

    const oracle::Catalog &catalog() override { return *m_catalog; }
    bool refreshCatalog() override { return m_catalog->refresh(); }

    void setRole(const std::string &role, const std::string &password) override
    {
        // The server side's hook enables the role and prepares what the
        // ERP's session needs with it.
        if (const ServerHooks &hooks = serverHooks(EngineKind::Postgresql); hooks.setRole) {
            hooks.setRole(*this, m_session, role, password);
            return;
        }
        // On PostgreSQL a role is enabled by membership: the role's password
        // of the Oracle statement is not the server's to check.
        m_client->execute("SET ROLE " + oracle::quotedPostgresqlName(role));
        m_session.enabledRoles.insert(upperCase(role));
    }

    void setBusyTimeout(int milliseconds) override
    {
        // No wait is the shortest wait: 0 is no limit at all on PostgreSQL.
        m_client->execute("SELECT set_config('lock_timeout', $1, false)",
                          {Variant(std::to_string(std::max(milliseconds, 1)) + "ms")});
    }

    void cancel() override { m_client->cancel(); }
    bool isLost() const override { return !m_client->isConnected(); }

private:
    struct Cached {
        std::unique_ptr<postgresql::Statement> statement;
        bool inUse = false;
    };

    // The layer's session settings that the server's functions read, sent
    // when they changed.
    void syncSession()
    {
        const bool clock = serverClockReplaced();
        const bool nlsChanged = !m_settingsKnown || m_sentNls != m_session.nlsDateFormat;
        const bool timeChanged =
            clock ? (!m_settingsKnown || m_sentTime != m_session.statementTime) : m_clockSent;
        if (!nlsChanged && !timeChanged)
            return;
        const std::string time =
            clock ? toIsoText(fromDayCount(m_session.statementTime)) : std::string();
        m_client->execute("SELECT set_config('erp.nls_date_format', $1, false), "
                          "set_config('erpdb.sysdate', $2, false)",
                          {Variant(m_session.nlsDateFormat), Variant(time)});
        m_sentNls = m_session.nlsDateFormat;
        m_sentTime = m_session.statementTime;
        m_clockSent = clock;
        m_settingsKnown = true;
    }

    void evictUnused()
    {
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (it->second.inUse)
                ++it;
            else
                it = m_cache.erase(it);
        }
    }

    Session &m_session;
    std::unique_ptr<postgresql::Session> m_client;
    std::unique_ptr<PgCatalog> m_catalog;
    std::multimap<std::string, Cached> m_cache;
    // Savepoints of the layer, and whether each opened the transaction.
    std::vector<std::pair<std::string, bool>> m_savepoints;
    std::string m_sentNls;
    double m_sentTime = 0;
    bool m_clockSent = false;
    bool m_settingsKnown = false;
};

PgEngineStatement::~PgEngineStatement()
{
    m_engine.release(m_sql, m_statement);
}

bool PgEngineStatement::step()
{
    return m_statement->next();
}

} // namespace

bool isPostgresqlTarget(const std::string &target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::unique_ptr<EngineConnection> openPostgresqlEngine(const std::string &target,
                                                       const EngineLogin &login, Session &session)
{
    return std::make_unique<PgEngineConnection>(target, login, session);
}

} // namespace erpdb
