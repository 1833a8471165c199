// expedicao-host: stands in for the ERP's main program. Opens the ERP
// database, prepares the session as the ERP does, writes the hand-over rows,
// loads the plug-in and calls its exports.
#include "db/connection.h"
#include "host_session.h"

#include "cli/password_argument.h"
#include "host/expedicao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <dlfcn.h>

namespace {

// The pointer types come from the declarations in the plug-in's header, so a changed signature
// there reaches the calls in main at compile time.
struct Plugin {
    void *handle = nullptr;
    decltype(&DBSync) dbSync = nullptr;
    decltype(&Ex_F_RExpedicaoV2) show = nullptr;
    decltype(&LibExit) exit = nullptr;
};

Plugin loadPlugin(const QString &path)
{
    Plugin plugin;
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and not
    // in the middle of a report. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    plugin.handle = ::dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.handle)
        throw std::runtime_error(std::string("cannot load the plug-in: ") + ::dlerror());
    // dlsym returns an untyped pointer and the compiler can't check the cast, so the name in the
    // string and the type must be kept in step.
    plugin.dbSync = reinterpret_cast<decltype(&DBSync)>(::dlsym(plugin.handle, "DBSync"));
    plugin.show =
        reinterpret_cast<decltype(&Ex_F_RExpedicaoV2)>(::dlsym(plugin.handle, "Ex_F_RExpedicaoV2"));
    plugin.exit = reinterpret_cast<decltype(&LibExit)>(::dlsym(plugin.handle, "LibExit"));
    // With all three checked here, main can call them without testing for null.
    if (!plugin.dbSync || !plugin.show || !plugin.exit)
        throw std::runtime_error("the plug-in lacks one of its exports");
    return plugin;
}

QString defaultPluginPath()
{
    // Beside the host in an installed tree, or in the build tree's src/host.
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {dir.filePath("libexpedicao.so"), dir.filePath("../../src/host/libexpedicao.so")})
        if (QFile::exists(candidate))
            return candidate;
    // A name without a slash makes dlopen search the system's library paths.
    return QStringLiteral("libexpedicao.so");
}

} // namespace

int main(int argc, char **argv)
{
    tools::protectSecrets();
    const std::optional<std::string> argumentPassword = tools::takePasswordArgument(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("expedicao-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens the shipping report of the plug-in on an ERP database."));
    parser.addHelpOption();
    const QCommandLineOption db(
        "db", "ERP database: a file, or a PostgreSQL server's libpq URI (postgresql://...).",
        "FILE|URI");
    const QCommandLineOption user("user", "Database user.", "NAME");
    // Declared so that the parser accepts the option and --help lists it. The value used is
    // argumentPassword, taken from argv before Qt sees the arguments.
    const QCommandLineOption password(
        "password", "Password of the user (default: the environment's EXPEDICAO_PASSWORD).",
        "TEXT");
    const QCommandLineOption company("company", "Current company of the session (default 1).", "N",
                                     "1");
    const QCommandLineOption language("language", "1 Portuguese, 2 Spanish, 3 English.", "N", "1");
    const QCommandLineOption nonModal("non-modal", "Show the window non-modally.");
    const QCommandLineOption plugin("plugin", "Path of libexpedicao.so.", "FILE");
    parser.addOptions({db, user, password, company, language, nonModal, plugin});
    // On --help or an unknown option this call ends the program itself, so the check below sees
    // well-formed options.
    parser.process(app);
    if (!parser.isSet(db) || !parser.isSet(user)) {
        std::fprintf(stderr,
                     "expedicao-host: --db FILE|URI and --user NAME are required (see --help)\n");
        return 2;
    }

    try {
        HostOptions options;
        options.databaseFile = parser.value(db);
        options.user = parser.value(user);
        // An empty --password still counts as given and keeps the environment from being asked.
        options.password = argumentPassword ? QString::fromStdString(*argumentPassword)
                                            : qEnvironmentVariable("EXPEDICAO_PASSWORD");
        bool ok = false;
        options.company = parser.value(company).toInt(&ok);
        if (!ok)
            throw std::runtime_error("--company takes a company number");
        options.language = parser.value(language).toInt(&ok);
        if (!ok)
            throw std::runtime_error("--language takes 1, 2 or 3");

        // Declared ahead of the plug-in's calls and destroyed at the end of the block, so the
        // connection stays open until the plug-in has exited and been unloaded.
        HostSession session(options);
        if (session.isReadOnly())
            std::fprintf(stderr, "expedicao-host: %s\n", erpdb::readOnlyNotice);
        const Plugin library =
            loadPlugin(parser.isSet(plugin) ? parser.value(plugin) : defaultPluginPath());
        // Hands the open connection to the plug-in. It has to come after the session wrote its
        // hand-over rows, which are read during this call, and before show.
        library.dbSync(0, session.handle(), 0);
        if (parser.isSet(nonModal)) {
            library.show(0, 0);
            // The window lives on until it is closed; the host's loop runs it.
            QApplication::setQuitOnLastWindowClosed(true);
            // Returns once the last window is closed; going on to exit earlier would unload the
            // plug-in under its own window.
            app.exec();
        } else {
            // The host starts no event loop for the modal case and goes on to exit as soon as show
            // returns.
            library.show(0, 1);
        }
        // The plug-in must finish before dlclose unmaps its code.
        library.exit();
        ::dlclose(library.handle);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "expedicao-host: %s\n", error.what());
        return 1;
    }
    return 0;
}
