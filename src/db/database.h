#pragma once

#include "erpdb_export.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb {

class Connection;
class Query;

// The database component queries run on. It is registered under its database
// name, which queries name (matched without regard to case), and either holds
// a connection handle attached from outside or opens a connection of its own
// from its parameter list:
//   SERVER NAME   the database file
//   USER NAME     the database user
//   PASSWORD      the user's password
//   BUSY TIMEOUT  milliseconds a statement waits for another session's lock
//                 on the file (5000 when missing or not a whole number)
// Other parameters are kept for whoever reads them (paramValue()).
class ERPDB_EXPORT Database {
public:
    explicit Database(std::string databaseName = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const std::string &databaseName() const { return m_databaseName; }
    // Registers the component under the name; raises DatabaseError when
    // another component holds the name or this one is connected.
    void setDatabaseName(std::string name);
    // The component registered under the name, or nullptr.
    static Database *find(std::string_view databaseName);

    // Parameter list: lines "name=value". Replacing it is only allowed while
    // not connected.
    const std::vector<std::string> &params() const { return m_params; }
    void setParams(std::vector<std::string> lines);
    // The same from text whose lines end with CR LF or LF.
    void setParamsText(std::string_view text);
    // Value of the first line whose name matches without regard to case;
    // empty when there is none.
    std::string paramValue(std::string_view name) const;

    // Runs just before the component opens a connection of its own (it may
    // still change the parameters); never before attaching a handle.
    void setBeforeConnect(std::function<void(Database &)> handler);
    // Runs after the component has opened a connection of its own, never
    // after attaching a handle. If it raises, the connection is closed again
    // and the error propagates.
    void setAfterConnect(std::function<void(Database &)> handler);

    // Attaches a connection handle handed out by this layer (erpdb_open or
    // another component's handle()); raises DatabaseError for any other
    // pointer, without touching it.
    void attachHandle(void *handle);
    // Detaches the handle: closes the datasets and forgets the connection,
    // which stays open for its owner.
    void detachHandle();
    // The handle of the connection held, nullptr when not connected.
    void *handle() const;

    // Opens a connection of its own when not connected, or when the one it
    // opened was lost (the server ended it).
    void open();
    // Closes the datasets, then the connection: one opened here is closed,
    // an attached one is only forgotten.
    void close();
    void closeDataSets();
    bool connected() const;

    // The connection held, opened on demand. Raises DatabaseError when an
    // attached handle has been closed by its owner meanwhile.
    std::shared_ptr<Connection> connection();
    // Queries open on the component.
    int openDataSets() const { return static_cast<int>(m_dataSets.size()); }

private:
    friend class Query;
    void addDataSet(Query *query);
    void removeDataSet(Query *query);

    std::string m_databaseName;
    std::vector<std::string> m_params;
    std::function<void(Database &)> m_beforeConnect;
    std::function<void(Database &)> m_afterConnect;
    std::shared_ptr<Connection> m_own;
    void *m_attached = nullptr;
    std::vector<Query *> m_dataSets;
};

} // namespace erpdb
