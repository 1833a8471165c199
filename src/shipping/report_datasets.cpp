/*
 * Reads the order observations of a load into one text and sets how the detail weight is
 * displayed.
 */
#include "report_datasets.h"

#include "platform/core/sql_resource.h"

#include "db/query.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares a function that has to be the
// global one.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace shipping {

QString ObservacoesRomaneio(double sequencial_romaneio)
{
    initShippingResources();
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(QStringLiteral(":/sql/shipping/observacoes_romaneio.sql")));
    query.paramByName("SEQUENCIAL_ROMANEIO").setAsFloat(sequencial_romaneio);
    query.open();
    QString text;
    // The lines follow the order of the statement's rows; a load without rows skips the loop and
    // gives an empty text.
    for (; !query.eof(); query.next()) {
        text += QStringLiteral("(Pedido: ")
                + QString::fromStdString(query.fieldByName("SEQUENCIAL_PEDIDO").asString())
                + QStringLiteral(") ")
                + QString::fromStdString(query.fieldByName("OBSERVACAO").asString())
                + QStringLiteral("\r\n");
    }
    return text;
}

void formatWeightField(erpdb::Query &detail)
{
    detail.fieldByName(weightField).setDisplayFormat(weightDisplayFormat);
}

} // namespace shipping
