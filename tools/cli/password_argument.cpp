#include "password_argument.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace tools {
namespace {

void wipe(char *text)
{
    std::memset(text, 0, std::strlen(text));
}

std::string readLineFromInput()
{
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

void protectSecrets()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

std::optional<std::string> takePasswordArgument(int argc, char **argv, const char *option)
{
    const std::size_t optionLength = std::strlen(option);
    std::optional<std::string> value;
    for (int i = 1; i < argc; ++i) {
        char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        char *text = nullptr;
        if (std::strcmp(argument, option) == 0 && i + 1 < argc)
            text = argv[++i];
        else if (std::strncmp(argument, option, optionLength) == 0 && argument[optionLength] == '=')
            text = argument + optionLength + 1;
        if (!text)
            continue;
        value = text;
        wipe(text);
    }
    if (value && *value == "-")
        value = readLineFromInput();
    return value;
}

} // namespace tools
