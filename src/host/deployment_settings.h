#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// Where the library finds the database, user and passwords of a connection it
// opens itself (when the host never hands over its own). Nothing of this is
// built in: it comes from the user's settings file or the environment.
//
// File: $XDG_CONFIG_HOME/expedicao/connection.conf (~/.config/... when
// XDG_CONFIG_HOME is unset), lines "key=value" with the keys database, user,
// password and role_password; '#' starts a comment line. The file must not be
// readable or writable by group or others. The environment variables
// EXPEDICAO_DATABASE, EXPEDICAO_USER, EXPEDICAO_PASSWORD and
// EXPEDICAO_ROLE_PASSWORD override the file, key by key.
struct DeploymentSettings {
    std::string databaseFile;
    std::string userName;
    std::string password;
    std::string rolePassword;
};

// The settings cannot be used; the text names the file and the problem, never
// a value.
class DeploymentSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using EnvironmentReader = std::function<std::optional<std::string>(const char *name)>;

// Reads the settings file (missing is fine) and the environment.
DeploymentSettings loadDeploymentSettings(const EnvironmentReader &environment);
DeploymentSettings loadDeploymentSettings();
// The settings file for an environment.
std::string deploymentSettingsPath(const EnvironmentReader &environment);
