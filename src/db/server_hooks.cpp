#include "server_hooks.h"

namespace erpdb {

namespace {
ServerHooks &hooks()
{
    static ServerHooks installed;
    return installed;
}
} // namespace

void installServerHooks(ServerHooks newHooks)
{
    hooks() = std::move(newHooks);
}

const ServerHooks &serverHooks()
{
    return hooks();
}

} // namespace erpdb
