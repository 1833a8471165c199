// erpdb create-pg-sql OUT [--boxes N] [--seed S]: the demo ERP database for a
// PostgreSQL server as a psql script (OUT "-" is the standard output).
#include "command.h"

#include "db/erp/postgresql/demo_script.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace erpdb::tool {

namespace {

void help(FILE *out)
{
    std::fprintf(out,
                 "usage: erpdb create-pg-sql OUT [--boxes N] [--seed S]\n\n"
                 "Writes the demo ERP database (the same rows as 'erpdb create' for the same\n"
                 "options) as a psql script to OUT, a new file, or '-' for the standard\n"
                 "output. Load it into an empty UTF8 database as a role that may create\n"
                 "schemas, roles and the orafce extension:\n"
                 "  erpdb create-pg-sql - | psql -X -q -d DATABASE\n\n"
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

int runCreatePgSql(const std::vector<std::string> &args)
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
                std::fprintf(stderr, "erpdb create-pg-sql: %s needs a whole number\n", arg.c_str());
                return 2;
            }
            ++i;
        } else if (!arg.empty() && (arg == "-" || arg[0] != '-') && path.empty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "erpdb create-pg-sql: unexpected argument '%s'\n", arg.c_str());
            help(stderr);
            return 2;
        }
    }
    if (path.empty()) {
        help(stderr);
        return 2;
    }
    const bool toStdout = path == "-";
    if (!toStdout && std::filesystem::exists(path)) {
        std::fprintf(stderr, "erpdb create-pg-sql: file already exists: %s\n", path.c_str());
        return 1;
    }
    std::FILE *out = toStdout ? stdout : std::fopen(path.c_str(), "wbx");
    if (!out) {
        std::fprintf(stderr, "erpdb create-pg-sql: cannot create %s\n", path.c_str());
        return 1;
    }
    try {
        erp::pg::writeDemoScript(out, options);
        if (!toStdout) {
            std::FILE *file = std::exchange(out, nullptr);
            if (std::fclose(file) != 0)
                throw std::runtime_error("cannot write " + path);
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erpdb create-pg-sql: %s\n", e.what());
        if (!toStdout) {
            if (out)
                std::fclose(out);
            std::filesystem::remove(path);
        }
        return 1;
    }
}

const CommandRegistrar registrar({"create-pg-sql", "write the demo ERP database as a psql script",
                                  runCreatePgSql});

} // namespace

} // namespace erpdb::tool
