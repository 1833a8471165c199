#pragma once

#include <QString>

namespace erpdb {
class Query;
}

namespace shipping {

// The observations of every order of a shipping load, by ascending order
// number: "(Pedido: N) observation" and CR LF per order, an empty
// observation for NULL; empty when the load has no orders. Runs on
// "Data_Base".
QString ObservacoesRomaneio(double sequencial_romaneio);

// The detail query's weight as the reports show it: three decimals. For the
// detail query's after-open handler.
inline constexpr const char *weightField = "PESO";
inline constexpr const char *weightDisplayFormat = "0.000";
void formatWeightField(erpdb::Query &detail);

} // namespace shipping
