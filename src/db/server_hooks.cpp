/*
 * Holds one set of hooks per engine kind in a static array indexed by the kind's value; the
 * overloads without a kind forward to the Sqlite slot.
 */
#include "server_hooks.h"

namespace erpdb {

namespace {
ServerHooks &hooks(EngineKind kind)
{
    static ServerHooks installed[engineKindCount];
    return installed[static_cast<int>(kind)];
}
} // namespace

void installServerHooks(ServerHooks newHooks)
{
    installServerHooks(EngineKind::Sqlite, std::move(newHooks));
}

const ServerHooks &serverHooks()
{
    return serverHooks(EngineKind::Sqlite);
}

void installServerHooks(EngineKind kind, ServerHooks newHooks)
{
    hooks(kind) = std::move(newHooks);
}

const ServerHooks &serverHooks(EngineKind kind)
{
    return hooks(kind);
}

} // namespace erpdb
