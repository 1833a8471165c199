/*
 * Exposes the registry's routines as SQL functions whose calls all arrive at one callback. Each
 * registration carries a heap-allocated binding that tells the callback which routine to run and
 * on which engine and session. The callback turns SQLite's arguments into Variants, runs the body,
 * and hands back its result or its error text.
 */
#include "sqlite_routines.h"

#include "db/ora_error.h"
#include "db/oracle/sqlite_target.h"
#include "db/routines.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <vector>

namespace erpdb {

namespace {

// The three pointers are borrowed: what they point to must stay valid as long as SQLite can call
// the function.
struct RoutineBinding {
    const RoutineSpec *spec;
    EngineConnection *engine;
    Session *session;
};

void callRoutine(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *binding = static_cast<const RoutineBinding *>(sqlite3_user_data(context));
    std::vector<Variant> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argumentValue(argv[i]));
    // An exception from the body must not unwind through SQLite's C frames, so it becomes an error
    // result here.
    try {
        CallContext call{*binding->engine, *binding->session};
        setResult(context, binding->spec->body(call, arguments));
    } catch (const OraError &e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (const std::exception &e) {
        // A routine that fails outside the Oracle error convention is a
        // server-side fault: report it as Oracle reports an internal error.
        const std::string text = OraError(600, std::string("internal error code, arguments: [")
                                                   + binding->spec->name + "], [" + e.what() + "]")
                                     .what();
        sqlite3_result_error(context, text.c_str(), -1);
    }
}

// SQLite calls this when the function is replaced or the connection closes, and also when
// registration fails, so the throw after a failed registration leaks no binding.
void destroyBinding(void *binding)
{
    delete static_cast<RoutineBinding *>(binding);
}

} // namespace

void registerRoutineFunctions(sqlite3 *db, EngineConnection &engine, Session &session)
{
    for (const RoutineSpec &spec : allRoutines()) {
        if (!spec.body)
            continue;
        const std::string name = oracle::sqliteRoutineName(spec.name);
        // A routine without an upper bound takes any number of arguments.
        const bool variadic = spec.maxArgs < spec.minArgs;
        // SQLite takes -1 as any number of arguments, and the loop then runs once. With bounds 1
        // and 3 it registers arities 1, 2 and 3, each with its own binding because each is
        // destroyed separately.
        const int first = variadic ? -1 : spec.minArgs;
        const int last = variadic ? -1 : spec.maxArgs;
        for (int arity = first; arity <= last; ++arity) {
            auto *binding = new RoutineBinding{&spec, &engine, &session};
            const int rc =
                sqlite3_create_function_v2(db, name.c_str(), arity, SQLITE_UTF8, binding,
                                           callRoutine, nullptr, nullptr, destroyBinding);
            if (rc != SQLITE_OK)
                throw OraError(600, "internal error code, arguments: [" + spec.name
                                        + "], [cannot register routine]");
        }
    }
}

} // namespace erpdb
