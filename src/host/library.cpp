#include "library.h"

#include "common/common_routines.h"
#include "tdatamodule_library.h"

#include "errors/tf_erro.h"
#include "lookups/tf_pesquisaglobal.h"
#include "lookups/tf_pesquisaglobal2.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "lookups/tf_pesquisaglobal5report.h"
#include "shipping/tf_rexpedicaov2.h"

#include "platform/core/date_format.h"
#include "platform/report/display_format.h"
#include "platform/ui/clock.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/user_messages.h"

#include "db/database.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;
TF_RExpedicaoV2 *F_RExpedicaoV2 = nullptr;

namespace library {

namespace {

// The application object, when the host did not bring one.
std::unique_ptr<QApplication> &ownApplication()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

// Non-modal report windows: hidden when closed, freed at LibExit.
std::vector<QPointer<TF_RExpedicaoV2>> &nonModalWindows()
{
    static std::vector<QPointer<TF_RExpedicaoV2>> windows;
    return windows;
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "expedicao";
    static char *argv[] = {name, nullptr};
    ownApplication() = std::make_unique<QApplication>(argc, argv);
}

int languageParameter(const erpdb::Database &database)
{
    bool ok = false;
    const int language =
        QString::fromStdString(database.paramValue("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : ui::Portuguese;
}

// Fields show numbers with the separators of the user's locale.
void useLocaleSeparators()
{
    erpdb::setFormatSettings(rpt::formatSettings(QLocale()));
}

} // namespace

void load()
{
    ensureApplication();
    F_PesquisaGlobal = ui::createForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = ui::createForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = ui::createForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = ui::createForm<TF_PesquisaGlobal5Report>();
    F_Erro = new TF_Erro();
    DataModule_Library = new TDataModule_Library();
    ui::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    useLocaleSeparators();
}

void DBSync(void *databaseHandle)
{
    ui::installExceptionHandler([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            if (F_Erro)
                F_Erro->Translate(nullptr, e);
        }
    });
    erpdb::Database &database = *DataModule_Library->Database1;
    database.closeDataSets();
    database.close();
    database.attachHandle(databaseHandle);
    const std::string parameters = LeParametrosSessao();
    database.detachHandle();
    database.setParamsText(parameters);
    database.attachHandle(databaseHandle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageParameter(database));
}

void Ex_F_RExpedicaoV2(bool modal)
{
    // Qt's own dialogs (print, save file) in the language of the windows.
    if (DataModule_Library)
        ui::installQtTranslations(DataModule_Library->siLangDispatcher_Main->activeLanguage());
    ui::FormPtr<TF_RExpedicaoV2> window(ui::createForm<TF_RExpedicaoV2>());
    F_RExpedicaoV2 = window.get();
    double server = 0;
    try {
        server = GetDataServidor();
    } catch (...) {
        // The window was never shown: it goes with the error.
        F_RExpedicaoV2 = nullptr;
        throw;
    }
    const double local = ui::dateTimeToDayCount(ui::clock().now());
    if (!modal) {
        nonModalWindows().emplace_back(window.get());
        window.release()->show();
        return;
    }
    if (server - kClockTolerance > local || server + kClockTolerance < local)
        ui::showWarning(
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        window->exec();
    // The global must not outlive the window it names.
    if (F_RExpedicaoV2 == window.get())
        F_RExpedicaoV2 = nullptr;
}

void LibExit()
{
    for (auto &window : nonModalWindows())
        ui::destroyForm(window.data());
    nonModalWindows().clear();
    F_RExpedicaoV2 = nullptr;

    // In creation order; each global is cleared before its window goes.
    delete std::exchange(F_PesquisaGlobal, nullptr);
    delete std::exchange(F_PesquisaGlobal2, nullptr);
    delete std::exchange(F_PesquisaGlobal5, nullptr);
    delete std::exchange(F_PesquisaGlobal5Report, nullptr);
    TF_Erro *erro = F_Erro;
    F_Erro = nullptr;
    delete erro;
    TDataModule_Library *dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;

    // The handler named the dialog just freed.
    ui::installExceptionHandler(nullptr);
    // The library's code goes with the unload: nothing of it stays installed.
    ui::removeQtTranslations();
    ownApplication().reset();
}

} // namespace library
