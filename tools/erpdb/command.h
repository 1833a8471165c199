#pragma once

#include <string>
#include <vector>

namespace erpdb::tool {

// A sub-command of the erpdb tool. Each lives in its own *_command.cpp and
// registers itself with a static CommandRegistrar.
struct Command {
    std::string name;
    std::string summary;
    // Arguments after the command name; returns the exit code.
    int (*run)(const std::vector<std::string> &args);
};

const std::vector<Command> &commands();

struct CommandRegistrar {
    explicit CommandRegistrar(Command command);
};

} // namespace erpdb::tool
