#pragma once

// The readable form of a raw error text, without a widget: asked of the
// database (the ERP's kelda.pkg_erro.mensagem_erro) while it answers, and
// known here for the errors that mean it cannot answer (the connection is
// gone or was never made).
#include <QString>

#include <optional>

namespace errors {

// The database's readable message; nothing when it answers NULL. Raises
// when the database cannot be asked.
std::optional<QString> askDatabaseForMessage(const QString &raw);

// The message of an error of the connection itself (ORA-03113, ORA-03114,
// ORA-12154, ORA-12541) when the text starts with one; the same texts as
// the ERP's own table holds for them.
std::optional<QString> connectionErrorMessage(const QString &raw);

// The database's message, or the connection error's when the database
// cannot be asked; nothing when neither knows the text.
std::optional<QString> readableMessage(const QString &raw);

} // namespace errors
