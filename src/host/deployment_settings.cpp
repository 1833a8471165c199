/*
 * Collects the connection settings in two passes, the file first and the environment over it. Both
 * passes walk kKeys, which ties a file key and a variable name to the member they fill. An error
 * in the file ends loading before the second pass, even if the variables would supply every value.
 */
#include "deployment_settings.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

struct Key {
    const char *fileKey;
    const char *environmentName;
    std::string DeploymentSettings::*field;
};

// A new setting needs a row here to be read from either source.
constexpr Key kKeys[] = {
    {"database", "EXPEDICAO_DATABASE", &DeploymentSettings::databaseFile},
    {"user", "EXPEDICAO_USER", &DeploymentSettings::userName},
    {"password", "EXPEDICAO_PASSWORD", &DeploymentSettings::password},
    {"role_password", "EXPEDICAO_ROLE_PASSWORD", &DeploymentSettings::rolePassword},
};

std::string trimmed(const std::string &text)
{
    // The carriage return is included so that files with CRLF line ends work. For " a b\r" begin
    // is 1 and end is 3, which gives the three characters "a b".
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

void readFile(const std::string &path, DeploymentSettings &settings)
{
    // stat follows symbolic links, so the target's permission bits count: 0600 passes, 0640 is
    // refused.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return; // no file: the environment alone decides
    // Passwords in a file others can read are as good as published.
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        throw DeploymentSettingsError("The settings file " + path
                                      + " can be read or changed by other users; "
                                        "restrict it to its owner (chmod 600) before it is used.");
    std::ifstream in(path);
    if (!in)
        throw DeploymentSettingsError("The settings file " + path + " cannot be read.");
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches a text editor's.
        ++lineNumber;
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        // The first '=' splits the line, so "user = a=b" gives the value "a=b".
        const auto equals = text.find('=');
        const std::string key =
            equals == std::string::npos ? text : trimmed(text.substr(0, equals));
        const Key *known = nullptr;
        for (const Key &k : kKeys)
            if (key == k.fileKey)
                known = &k;
        // The message gives the line's number and not its text, which could hold a password.
        if (!known || equals == std::string::npos)
            throw DeploymentSettingsError("The settings file " + path + " has an unknown line "
                                          + std::to_string(lineNumber) + ".");
        // A repeated key overwrites the earlier value, and "user=" sets an empty one.
        settings.*(known->field) = trimmed(text.substr(equals + 1));
    }
}

} // namespace

std::string deploymentSettingsPath(const EnvironmentReader &environment)
{
    // An empty variable counts as unset here.
    if (auto config = environment("XDG_CONFIG_HOME"); config && !config->empty())
        return *config + "/expedicao/connection.conf";
    const auto home = environment("HOME");
    // Without HOME the path is relative to the current directory.
    return (home ? *home : std::string(".")) + "/.config/expedicao/connection.conf";
}

DeploymentSettings loadDeploymentSettings(const EnvironmentReader &environment)
{
    DeploymentSettings settings;
    readFile(deploymentSettingsPath(environment), settings);
    // A variable set to an empty text still replaces the file's value; only an unset one leaves
    // it.
    for (const Key &k : kKeys)
        if (auto value = environment(k.environmentName))
            settings.*(k.field) = *value;
    return settings;
}

DeploymentSettings loadDeploymentSettings()
{
    return loadDeploymentSettings([](const char *name) -> std::optional<std::string> {
        // A null result must not reach the std::string constructor, so an unset variable becomes
        // nullopt.
        if (const char *value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    });
}
