// The C interface for hosts: connections opened here are kept alive by this
// table until erpdb_close.
#include "erpdb.h"

#include "connection.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

constexpr const char *foreignHandle = "Database handle owned by a different session";

std::mutex openedMutex;
// Holds the strong reference that keeps a host's connection alive between calls; openedMutex
// guards each access. Looking up a handle for use goes through Connection::resolveHandle instead.
std::map<const void *, std::shared_ptr<erpdb::Connection>> &opened()
{
    static std::map<const void *, std::shared_ptr<erpdb::Connection>> connections;
    return connections;
}

// The copy comes from malloc so that erpdb_free can release it. If that allocation fails, *err
// stays null although the call failed, so hosts must test the return code, not the text.
void report(char **err, const char *text)
{
    if (!err)
        return;
    const std::size_t size = std::strlen(text) + 1;
    *err = static_cast<char *>(std::malloc(size));
    if (*err)
        std::memcpy(*err, text, size);
}

// Runs an action and turns any exception into an error text.
template <typename Action> int guarded(char **err, Action action)
{
    // Cleared first, so a text left by an earlier call is not taken for this one's. No exception
    // may cross into a C caller, hence the catch-all below.
    if (err)
        *err = nullptr;
    try {
        action();
        return 0;
    } catch (const std::exception &e) {
        report(err, e.what());
    } catch (...) {
        report(err, "unknown error");
    }
    return -1;
}

// The returned shared pointer keeps the connection alive for the whole call, even if another
// thread closes the handle meanwhile. A null or closed handle throws.
std::shared_ptr<erpdb::Connection> resolve(erpdb_conn *conn)
{
    auto connection = erpdb::Connection::resolveHandle(conn);
    if (!connection)
        throw std::runtime_error(foreignHandle);
    return connection;
}

} // namespace

extern "C" {

erpdb_conn *erpdb_open(const char *path, const char *user, const char *password, char **err)
{
    erpdb_conn *handle = nullptr;
    // The result code is dropped because a failed open leaves handle null, which tells the host
    // enough.
    guarded(err, [&] {
        auto connection =
            erpdb::Connection::open(path ? path : "", user ? user : "", password ? password : "");
        handle = static_cast<erpdb_conn *>(connection->handle());
        std::lock_guard lock(openedMutex);
        opened().emplace(handle, std::move(connection));
    });
    return handle;
}

int erpdb_exec(erpdb_conn *conn, const char *sql, char **err)
{
    return erpdb_exec_params(conn, sql, 0, nullptr, nullptr, err);
}

int erpdb_exec_params(erpdb_conn *conn, const char *sql, int count, const char *const *names,
                      const char *const *values, char **err)
{
    return guarded(err, [&] {
        auto connection = resolve(conn);
        if (count > 0 && !names)
            throw std::invalid_argument("parameter names missing");
        erpdb::ParamValues params;
        for (int i = 0; i < count; ++i) {
            std::string name = names[i] ? names[i] : "";
            // Names are brought to the form ParamValues uses as its key: ":id", "id" and "ID" all
            // become "ID", and the last of such duplicates wins.
            if (!name.empty() && name.front() == ':')
                name.erase(0, 1);
            for (char &c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // A missing or empty value is passed as null, matching Oracle, where an empty string
            // is NULL.
            const char *value = values ? values[i] : nullptr;
            params[name] = {erpdb::SqlType::Text,
                            value && *value ? erpdb::Variant(value) : erpdb::Variant::null()};
        }
        connection->execute(sql ? sql : "", params);
    });
}

// Gives 1 for read-only, 0 for writable and -1 for an unknown handle; -1 counts as true in C, so
// compare explicitly.
int erpdb_is_read_only(erpdb_conn *conn)
{
    const auto connection = erpdb::Connection::resolveHandle(conn);
    if (!connection)
        return -1;
    return connection->isReadOnly() ? 1 : 0;
}

int erpdb_close(erpdb_conn *conn)
{
    std::shared_ptr<erpdb::Connection> connection;
    {
        std::lock_guard lock(openedMutex);
        const auto it = opened().find(conn);
        // A second close of the same handle ends here with -1, as its entry is already gone.
        if (it == opened().end())
            return -1;
        connection = std::move(it->second);
        opened().erase(it);
    }
    // Closed here, outside the lock; cursors still open keep it alive.
    return 0;
}

void erpdb_free(void *p)
{
    std::free(p);
}

} // extern "C"
