// The password of a command-line program: taken out of the argument list as
// soon as the program starts, so that the process list no longer shows it,
// and kept out of core dumps.
#pragma once

#include <optional>
#include <string>

namespace tools {

// Core dumps off and the process not dumpable: its memory holds a password.
void protectSecrets();

// The value of `option` ("--password P" or "--password=P"; the last one
// wins), with its bytes in argv overwritten. A value of "-" reads one line
// from standard input instead (without echo on a terminal). Nothing when the
// option is absent or has no value.
std::optional<std::string> takePasswordArgument(int argc, char **argv,
                                                const char *option = "--password");

} // namespace tools
