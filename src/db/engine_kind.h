#pragma once

namespace erpdb {

// The database engines a connection can run on. Each is also a target of the
// Oracle dialect: the SQL its statements are translated into.
enum class EngineKind { Sqlite };

constexpr int engineKindCount = 1;

constexpr const char *engineName(EngineKind kind)
{
    switch (kind) {
    case EngineKind::Sqlite: return "sqlite";
    }
    return "";
}

} // namespace erpdb
