// erpdb: creates demo ERP databases and runs Oracle statements on them.
#include "command.h"

#include "cli/password_argument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace erpdb::tool {

namespace {
std::vector<Command> &registry()
{
    // Built on first use, so a CommandRegistrar in another file can add to the list during static
    // initialization, whatever order the files are initialized in.
    static std::vector<Command> list;
    return list;
}
} // namespace

const std::vector<Command> &commands()
{
    return registry();
}

CommandRegistrar::CommandRegistrar(Command command)
{
    registry().push_back(std::move(command));
}

} // namespace erpdb::tool

namespace {
void usage(FILE *out)
{
    std::fprintf(out,
                 "usage: erpdb COMMAND [ARGS...]   (erpdb COMMAND --help for its options)\n\n");
    // A copy is sorted, which leaves the registry alone; its own order follows the registrars'
    // initialization and is not fixed across files.
    auto list = erpdb::tool::commands();
    std::sort(list.begin(), list.end(), [](auto &a, auto &b) { return a.name < b.name; });
    for (const auto &c : list)
        std::fprintf(out, "  %-10s %s\n", c.name.c_str(), c.summary.c_str());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // The password leaves the process list before anything else runs.
    tools::protectSecrets();
    const std::optional<std::string> password = tools::takePasswordArgument(argc, argv);
    std::vector<std::string> args(argv + 2, argv + argc);
    // The commands parse --password themselves, so the value taken above is written over whatever
    // now follows the option in args. A --password at the very end has no slot to fill and is left
    // for the command to reject.
    for (std::size_t i = 0; password && i + 1 < args.size(); ++i) {
        if (args[i] == "--password")
            args[i + 1] = *password;
    }
    for (const auto &c : erpdb::tool::commands()) {
        if (c.name == argv[1])
            return c.run(args);
    }
    std::fprintf(stderr, "erpdb: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
