// KELDA.PKG_KELDA (the session's current company), KELDA.SET_NLS_PARAMETERS
// and KELDA.PERMISSAO_EMPRESA.
#include "db/erp/sqlite/routine_support.h"
#include "db/erp/sqlite/statement.h"
#include "db/sqlite/sqlite_engine.h"

#include <cmath>

namespace erpdb::erp {

// Keeps the session's current company in its package state and answers 1 or 0 for whether the
// session's user has a permission row for a company. Static initialisation registers the handlers
// by routine name, and company arguments pass through the conversion here before they are stored
// or queried. Empty or null input becomes null, and a value that cannot be read as a number raises
// ORA-06502.
Variant numberArgument(const Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return Variant::null();
    try {
        const double number = value.toDouble();
        // Whole values below 9.0e15 in magnitude become integers, so 5.0 gives 5 while 2.5 stays a
        // double; the bound keeps the cast exact and within 64 bits.
        if (std::nearbyint(number) == number && std::fabs(number) < 9.0e15)
            return Variant(static_cast<std::int64_t>(number));
        return Variant(number);
    } catch (const VariantError &) {
        throw OraError(6502, "PL/SQL: numeric or value error: character to number conversion "
                             "error");
    }
}

namespace {

constexpr const char *currentCompanyKey = "KELDA.PKG_KELDA.EMPRESA";

Variant getEmpresa(CallContext &context, const std::vector<Variant> &)
{
    const auto it = context.session.packageState.find(currentCompanyKey);
    return it == context.session.packageState.end() ? Variant::null() : it->second;
}

Variant setEmpresa(CallContext &context, const std::vector<Variant> &args)
{
    // The conversion runs before the map entry is touched, so a bad argument leaves the previous
    // company in place.
    context.session.packageState[currentCompanyKey] = numberArgument(args.at(0));
    return Variant::null();
}

Variant setNlsParameters(CallContext &context, const std::vector<Variant> &)
{
    context.session.nlsDateFormat = "DD/MM/YYYY";
    return Variant::null();
}

Variant permissaoEmpresa(CallContext &context, const std::vector<Variant> &args)
{
    const Variant company = numberArgument(args.at(0));
    // SQL equality with NULL matches no row, so the answer is 0 without a query.
    if (company.isNull())
        return Variant(0);
    return recursiveSql([&] {
        Statement query(sqliteHandle(context.connection),
                        R"(SELECT 1 FROM "KELDA.PERMISSAO_USUARIO_EMPRESA"
 WHERE USERNAME = ?1 AND CODIGO_EMPRESA = ?2)");
        query.bind(1, context.session.user).bind(2, company);
        return Variant(query.step() ? 1 : 0);
    });
}

const bool registered = [] {
    registerRoutine({"KELDA.PKG_KELDA.GET_EMPRESA", 0, 0, false, SqlType::Number, getEmpresa});
    registerRoutine({"KELDA.PKG_KELDA.SET_EMPRESA", 1, 1, true, SqlType::Unknown, setEmpresa});
    registerRoutine({"KELDA.SET_NLS_PARAMETERS", 0, 0, true, SqlType::Unknown, setNlsParameters});
    registerRoutine({"KELDA.PERMISSAO_EMPRESA", 1, 1, false, SqlType::Number, permissaoEmpresa});
    return true;
}();

} // namespace

} // namespace erpdb::erp
