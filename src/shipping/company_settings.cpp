/*
 * Looks up a company's list text and order-entry parameter on "Data_Base", with SQL texts held as
 * application resources, and supplies the default report titles. Both lookups register the
 * resources before asking for their SQL.
 */
#include "company_settings.h"

#include "platform/core/sql_resource.h"

#include "db/query.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initShippingResources()
{
    // Needed when the resources sit in a static library, where the linker may drop their own
    // registration; repeated calls do no harm.
    Q_INIT_RESOURCE(shipping);
}

namespace shipping {

std::optional<QString> companyListText(double codigo_empresa)
{
    initShippingResources();
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(QStringLiteral(":/sql/shipping/empresas.sql")));
    query.open();
    for (; !query.eof(); query.next()) {
        // The query is given no company parameter, so its rows are walked until the code matches
        // exactly.
        if (query.fieldByName("CODIGO_EMPRESA").asFloat() == codigo_empresa)
            return QString::fromStdString(query.fieldByName("RAZAO_SOCIAL").asString());
    }
    return std::nullopt;
}

QString filtroDigitacaoPedido(double codigo_empresa)
{
    initShippingResources();
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(
        ui::sqlResourceLines(QStringLiteral(":/sql/shipping/filtro_digitacao_pedido.sql")));
    query.paramByName("codigo_empresa").setAsFloat(codigo_empresa);
    query.open();
    return query.eof() ? QStringLiteral("R") : QString::fromStdString(query.fields(0).asString());
}

QString defaultReportTitle(ReportType type)
{
    return type == ReportType::Analitico ? QStringLiteral("Conferência de Expedição - Analítico")
                                         : QStringLiteral("Conferência de Expedição - Sintético");
}

} // namespace shipping
