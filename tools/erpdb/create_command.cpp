// erpdb create TARGET [--boxes N] [--seed S]: writes the demo ERP database
// into a new file or an empty PostgreSQL database.
#include "command.h"

#include "cli/erp_role.h"
#include "db/erp/demo_data.h"
#include "db/erp/postgresql/server_load.h"
#include "db/number_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>

namespace erpdb::tool {

namespace {

void help(FILE *out)
{
    std::fprintf(out,
                 "usage: erpdb create FILE|URI [--boxes N] [--seed S]\n\n"
                 "Writes a new demo ERP database (a meat plant's shipments) to FILE, which\n"
                 "must not exist, or into the empty PostgreSQL database of a libpq URI\n"
                 "(postgresql://...) as a role that may create schemas, roles and the\n"
                 "orafce extension. The same seed always gives the same data.\n\n"
                 "  --boxes N   number of shipped boxes (default %lld)\n"
                 "  --seed S    seed of the data (default %llu)\n",
                 static_cast<long long>(erp::DemoOptions().boxes),
                 static_cast<unsigned long long>(erp::DemoOptions().seed));
}

template <typename T> bool parseNumber(const std::string &text, T &value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int runCreate(const std::vector<std::string> &args)
{
    erp::DemoOptions options;
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help(stdout);
            return 0;
        }
        const bool boxes = arg == "--boxes", seed = arg == "--seed";
        if (boxes || seed) {
            const bool ok = i + 1 < args.size()
                            && (boxes ? parseNumber(args[i + 1], options.boxes)
                                      : parseNumber(args[i + 1], options.seed));
            if (!ok || options.boxes < 0) {
                std::fprintf(stderr, "erpdb create: %s needs a whole number\n", arg.c_str());
                return 2;
            }
            ++i;
        } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "erpdb create: unexpected argument '%s'\n", arg.c_str());
            help(stderr);
            return 2;
        }
    }
    if (path.empty()) {
        help(stderr);
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        // A URI may hold a password: it is not printed back.
        const bool server = tools::isServerTarget(path);
        if (server)
            erp::pg::loadDemoIntoServer(path, options);
        else
            erp::createDemoDatabase(path, options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf(
            "%s: %lld boxes, seed %llu, %s s\n", server ? "PostgreSQL database" : path.c_str(),
            static_cast<long long>(options.boxes), static_cast<unsigned long long>(options.seed),
            erpdb::decimal::fixed(took.count(), 1).c_str());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erpdb create: %s\n", e.what());
        return 1;
    }
}

const CommandRegistrar registrar({"create", "write a demo ERP database", runCreate});

} // namespace

} // namespace erpdb::tool
