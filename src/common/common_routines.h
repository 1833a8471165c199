#pragma once

#include "platform/core/text_replace.h"

#include "db/variant.h"

#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace erpdb {
class Query;
}

// Small reads from the ERP database that every window uses, and literal text
// replacement in a string or in every line of a query's statement. Each
// routine that touches the database runs one statement on a query of its own
// on the "Data_Base" connection; database errors propagate unchanged unless a
// routine says otherwise.

// The company's name in upper case; "<Todas>" for a code <= 0 without asking
// the database; empty when there is no such company.
QString GetNomeEmpresa(double codigo_empresa);
// The current company's logo; nothing when it has none or anything fails
// (never raises).
std::optional<QImage> GetLogotipo();
// The given company's logo, with the same rules.
std::optional<QImage> GetLogotipo(double codigo_empresa);
// The connection's database user.
QString GetUsuario();
// The first column of the first row of
//   SELECT campo FROM tabela WHERE campo_chave = :1 [AND (condicao)]
// with :1 bound as the text of valor_chave; null when no row matches.
// campo, tabela, campo_chave and condicao are the program's own SQL
// fragments, never user input: only valor_chave is a value.
erpdb::Variant BuscaCampo(const std::string &tabela, const std::string &campo,
                          const std::string &campo_chave, const std::string &condicao,
                          const erpdb::Variant &valor_chave);
// The session's current company, as an integer variant.
erpdb::Variant GetEmpresa();
// SubstituiTexto on every line of the query's statement; lines are never
// split, joined, added or removed. Changing the statement closes the query.
void SubstituiTextoSQL(erpdb::Query &query, const std::string &antigo, const std::string &novo);
// The server's clock as a day count.
double GetDataServidor();

// Reads and consumes the host's hand-over rows: "name=value" lines in the
// rows' order, each ended by CR LF.
std::string LeParametrosSessao();
