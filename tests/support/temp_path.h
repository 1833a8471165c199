#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

// A path in the temporary folder that no other test process uses: CTest runs
// each test case as its own process, several at a time.
inline std::string uniqueTempPath(const std::string &name)
{
    const std::filesystem::path base(name);
    return (std::filesystem::temp_directory_path()
            / (base.stem().string() + "-" + std::to_string(::getpid()) + base.extension().string()))
        .string();
}
