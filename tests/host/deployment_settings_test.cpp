/*
 * Checks how loadDeploymentSettings combines a settings file with environment variables, and what
 * its errors may reveal. The fixture answers variable lookups from a map, so a test changes no
 * variable of the process. SetUp points XDG_CONFIG_HOME at a directory of its own; a test then
 * writes the file, adds variables, or both, before it calls load().
 */
#include "host/deployment_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

class DeploymentSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test processes running at once. Tests within one process share
        // the path, so TearDown has to empty it, or a later test would find an earlier file.
        m_dir = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "expedicao");
        m_environment["XDG_CONFIG_HOME"] = m_dir.string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void writeFile(const std::string &text, fs::perms perms)
    {
        const fs::path file = m_dir / "expedicao" / "connection.conf";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the mode is replaced.
        std::ofstream(file) << text;
        fs::permissions(file, perms);
    }

    DeploymentSettings load() const
    {
        return loadDeploymentSettings([this](const char *name) -> std::optional<std::string> {
            auto it = m_environment.find(name);
            // A name not in the map is reported as unset, which differs from set but empty.
            if (it == m_environment.end())
                return std::nullopt;
            return it->second;
        });
    }

    fs::path m_dir;
    std::map<std::string, std::string> m_environment;
};

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

TEST_F(DeploymentSettingsTest, ReadsTheFileAndLetsTheEnvironmentOverrideKeyByKey)
{
    // The database line has spaces around its equals sign, and the value expected below has none.
    writeFile("# demo plant\ndatabase = /srv/erp.db\nuser=EXPEDICAO\npassword=s3cret\n"
              "role_password=ABC\n",
              kOwnerOnly);
    m_environment["EXPEDICAO_USER"] = "GERENTE";
    const DeploymentSettings settings = load();
    EXPECT_EQ(settings.databaseFile, "/srv/erp.db");
    EXPECT_EQ(settings.userName, "GERENTE");
    EXPECT_EQ(settings.password, "s3cret");
    EXPECT_EQ(settings.rolePassword, "ABC");
}

TEST_F(DeploymentSettingsTest, WithoutAFileTheEnvironmentAloneDecides)
{
    m_environment["EXPEDICAO_DATABASE"] = "/tmp/x.db";
    const DeploymentSettings settings = load();
    EXPECT_EQ(settings.databaseFile, "/tmp/x.db");
    EXPECT_EQ(settings.password, "");
}

TEST_F(DeploymentSettingsTest, RefusesAFileOthersCanReadWithoutShowingItsSecrets)
{
    // Owner read and write plus read for group and others: mode 0644, where the error must ask for
    // 600.
    writeFile("password=s3cret\n", kOwnerOnly | fs::perms::group_read | fs::perms::others_read);
    try {
        load();
        FAIL() << "a world-readable settings file was accepted";
    } catch (const DeploymentSettingsError &error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("chmod 600"), std::string::npos) << text;
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    }
}

TEST_F(DeploymentSettingsTest, RejectsUnknownLinesWithoutEchoingThem)
{
    writeFile("pasword=s3cret\n", kOwnerOnly);
    try {
        load();
        FAIL() << "a misspelt key was accepted";
    } catch (const DeploymentSettingsError &error) {
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("line 1"), std::string::npos);
    }
}
