#pragma once

#include "platform/ui/control_text_localizer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace erpdb {
class Database;
}
namespace ui {
class LanguageDispatcher;
}

// The library's data module: the one database component every query runs
// on ("Data_Base"), the language switch of the translated windows and the
// localizer of the controls' own texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    std::unique_ptr<erpdb::Database> Database1;
    ui::LanguageDispatcher *siLangDispatcher_Main;
    ControlTextLocalizer cxLocalizer;

    // Loads "traducaodevexpress.ini" from the host program's folder, when
    // there is one.
    void DataModuleCreate(QObject *Sender);
    // Makes the company the session's current company.
    void SetEmpresa(double codigo_empresa);
    // Prepares a connection the component opened itself: role, date
    // format, current company.
    void Database1AfterConnect(QObject *Sender);

    // The folder DataModuleCreate looks in; the host program's by default.
    static void setLocalizerFolderForTesting(const QString &folder);

private:
    // Fills the connection settings of an own connection from the
    // deployment settings, just before it opens.
    void Database1BeforeConnect();

    std::string m_rolePassword;
};
