#pragma once

namespace erpdb {

// The database engines a connection can run on. Each is also a target of the
// Oracle dialect: the SQL its statements are translated into.
enum class EngineKind { Sqlite, Postgresql };

constexpr int engineKindCount = 2;

constexpr const char *engineName(EngineKind kind)
{
    switch (kind) {
    case EngineKind::Sqlite: return "sqlite";
    case EngineKind::Postgresql: return "postgresql";
    }
    return "";
}

} // namespace erpdb
