#include "tf_rexpedicaov2.h"

#include "common/common_routines.h"

#include "platform/ui/sql_resource.h"

#include "db/query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

TF_RExpedicaoV2::TF_RExpedicaoV2(QWidget *parent)
    : TF_Print_Form5(parent), Q_Empresa(std::make_unique<erpdb::Query>()),
      Q_Permissao(std::make_unique<erpdb::Query>())
{
    initShippingResources();
    setObjectName("F_RExpedicaoV2");
    setWindowTitle(QStringLiteral("Relatório de Expedição"));
    setClientSize(640, 420);

    Q_Empresa->setDatabaseName("Data_Base");
    Q_Empresa->setSql(ui::sqlResourceLines(":/sql/shipping/empresas.sql"));
    Q_Permissao->setDatabaseName("Data_Base");
    Q_Permissao->setSql(ui::sqlResourceLines(":/sql/shipping/permissao_regioes.sql"));

    auto *layout = new QFormLayout(contentArea());
    DBLookupComboBox1 = new QComboBox(contentArea());
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    layout->addRow(new QLabel(QStringLiteral("Empresa"), contentArea()), DBLookupComboBox1);
}

TF_RExpedicaoV2::~TF_RExpedicaoV2() = default;

void TF_RExpedicaoV2::FormShow(QObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    Q_Empresa->close();
    Q_Empresa->open();
    Q_Permissao->close();
    Q_Permissao->open();
    fillCompanyList();
}

void TF_RExpedicaoV2::fillCompanyList()
{
    DBLookupComboBox1->clear();
    const qlonglong current = GetEmpresa().toInt();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        const qlonglong code = Q_Empresa->fieldByName("CODIGO_EMPRESA").asInteger();
        DBLookupComboBox1->addItem(
            QString::fromStdString(Q_Empresa->fieldByName("RAZAO_SOCIAL").asString()), code);
        if (code == current)
            DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() - 1);
    }
    Q_Empresa->first();
}
