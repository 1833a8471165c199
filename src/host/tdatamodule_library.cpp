/*
 * Prepares the database component that queries find by the name "Data_Base", together with the
 * language and control-text services the windows use. Construction sets everything up and opens no
 * connection itself. When the component opens one, the before-connect hook fills in missing
 * settings and keeps the role password in the module. The after-connect hook then sets the role,
 * the session's formats and the starting company, in that order.
 */
#include "tdatamodule_library.h"

#include "common/common_routines.h"
#include "deployment_settings.h"

#include "platform/core/sql_resource.h"
#include "platform/ui/language_dispatcher.h"

#include "db/connection.h"
#include "db/database.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <stdexcept>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initHostResources()
{
    Q_INIT_RESOURCE(host);
}

namespace {

// Held in a function so that a test can set the folder before any data module exists. Empty means
// the host program's folder.
QString &localizerFolderOverride()
{
    static QString folder;
    return folder;
}

// Gives one "NAME=value" entry per non-empty line, so "a\n\nb\n" yields two. The exception leaves
// the module's constructor, and with it library::load().
std::vector<std::string> defaultParams()
{
    std::vector<std::string> lines;
    QFile file(":/host/default_connection_params.txt");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing resource default_connection_params.txt");
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// Replaces the first entry that begins with the name, or appends one. The "=" belongs to the
// prefix, so setting "USER" leaves "USER NAME=x" alone. Letter case counts.
void setParam(erpdb::Database &database, const std::string &name, const std::string &value)
{
    std::vector<std::string> lines = database.params();
    const std::string prefix = name + "=";
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    if (it == lines.end())
        lines.push_back(prefix + value);
    else
        *it = prefix + value;
    database.setParams(std::move(lines));
}

// The role password ends up inside a SET ROLE statement, which takes no
// parameters: only the form the setting is defined with (upper-case letters
// and digits) may get there.
void checkRolePassword(const std::string &password)
{
    // all_of() is true for an empty range, hence the separate test for an empty password. "AB12"
    // passes; "Ab12" and "AB 12" do not.
    const bool wellFormed =
        !password.empty() && std::all_of(password.begin(), password.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    if (!wellFormed)
        throw std::runtime_error("The role password of the deployment settings must be made of "
                                 "upper-case letters and digits.");
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent), Database1(std::make_unique<erpdb::Database>()),
      siLangDispatcher_Main(&ui::mainLanguageDispatcher())
{
    // Must come before defaultParams(), which reads its file from these resources and throws
    // without it.
    initHostResources();
    setObjectName("DataModule_Library");
    Database1->setParams(defaultParams());
    Database1->setDatabaseName("Data_Base");
    // The hooks capture this module, so the database must stay owned by it and not be handed to a
    // longer-lived object.
    Database1->setBeforeConnect([this](erpdb::Database &) { Database1BeforeConnect(); });
    Database1->setAfterConnect([this](erpdb::Database &) { Database1AfterConnect(nullptr); });
    siLangDispatcher_Main->setActiveLanguage(ui::Portuguese);
    DataModuleCreate(this);
    // Registers the address of a member; the destructor has to take it back.
    ui::setControlTextLocalizer(&cxLocalizer);
}

TDataModule_Library::~TDataModule_Library()
{
    // The body runs before the members are destroyed, so the localizer is unregistered while it
    // still exists.
    ui::setControlTextLocalizer(nullptr);
}

void TDataModule_Library::setLocalizerFolderForTesting(const QString &folder)
{
    localizerFolderOverride() = folder;
}

void TDataModule_Library::DataModuleCreate(QObject *)
{
    const QString folder = localizerFolderOverride().isEmpty()
                               ? QCoreApplication::applicationDirPath()
                               : localizerFolderOverride();
    // Without a readable file the localizer is left inactive and the controls keep their own
    // texts.
    if (cxLocalizer.loadFromFile(folder + "/traducaodevexpress.ini")) {
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.setActive(true);
    }
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(":/sql/host/set_empresa.sql"));
    query.paramByName("empresa").setAsFloat(codigo_empresa);
    query.execSql();
}

void TDataModule_Library::Database1BeforeConnect()
{
    // A server name already present means the settings are complete. After a first own connection
    // it is there too, so a reopening uses the role password kept then.
    if (!Database1->paramValue("SERVER NAME").empty())
        return;
    // Nothing of an own connection is built in: it all comes from the
    // user's deployment settings.
    const DeploymentSettings settings = loadDeploymentSettings();
    setParam(*Database1, "SERVER NAME", settings.databaseFile);
    setParam(*Database1, "USER NAME", settings.userName);
    setParam(*Database1, "PASSWORD", settings.password);
    // Kept here because the role can be set only after the connection is open.
    m_rolePassword = settings.rolePassword;
}

void TDataModule_Library::Database1AfterConnect(QObject *)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    if (Database1->connection()->kind() == erpdb::EngineKind::Postgresql) {
        // A server checks the user's membership of the ERP role; the role
        // has no password there, so the settings need none.
        query.setSql(ui::sqlResourceLines(":/sql/host/set_role.sql"));
    } else {
        checkRolePassword(m_rolePassword);
        std::vector<std::string> setRole = ui::sqlResourceLines(":/sql/host/set_role_prefix.sql");
        // The password is joined to the last line of the resource, which must have a line and end
        // exactly where the password begins.
        setRole.back() += m_rolePassword;
        query.setSql(std::move(setRole));
    }
    query.execSql();

    query.setSql(ui::sqlResourceLines(":/sql/host/set_nls_parameters.sql"));
    query.execSql();

    // The company the session starts with, read with the user's decimal
    // separator; 1 when missing or not a number.
    bool ok = false;
    const double company = QLocale().toDouble(
        QString::fromStdString(Database1->paramValue("DEFAULT COMPANY")).trimmed(), &ok);
    query.setSql(ui::sqlResourceLines(":/sql/host/set_empresa.sql"));
    query.paramByName("empresa").setAsFloat(ok ? company : 1.0);
    query.execSql();
}
