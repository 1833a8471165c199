#pragma once

#include "forms/print_form5.h"

#include <memory>

class QComboBox;

namespace erpdb {
class Query;
}

// The shipping report window ("Relatório de Expedição"): company list and
// the user's region visibility, loaded each time the window is shown.
class TF_RExpedicaoV2 : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RExpedicaoV2(QWidget *parent = nullptr);
    ~TF_RExpedicaoV2() override;

    std::unique_ptr<erpdb::Query> Q_Empresa;
    std::unique_ptr<erpdb::Query> Q_Permissao;
    QComboBox *DBLookupComboBox1;

    void FormShow(QObject *Sender) override;

private:
    void fillCompanyList();
};
