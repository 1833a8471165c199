/*
 * Opens the database session and brings it to the state the report's queries need. The constructor
 * connects and sets up the session; prepare then makes the company current and completes the
 * filters. Statements reach the connection through the component name "Data_Base", so the database
 * must be open before execute is called.
 */
#include "report_session.h"

#include "cli/erp_role.h"
#include "platform/files/path_names.h"

#include "shipping/code_checks.h"
#include "shipping/company_settings.h"

#include "db/connection.h"
#include "db/query.h"

using shipping::FilterRow;

namespace {

// Runs one statement with at most one numeric parameter; when param is null, value is ignored.
void execute(const char *sql, const char *param = nullptr, double value = 0)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.addSql(sql);
    if (param)
        query.paramByName(param).setAsFloat(value);
    query.execSql();
}

} // namespace

ReportSession::ReportSession(const ReportOptions &options) : m_company(options.company)
{
    m_database.setParams({"SERVER NAME=" + files::encodePath(options.database),
                          "USER NAME=" + options.user.toStdString(),
                          "PASSWORD=" + options.password.toStdString()});
    m_database.open();
    // Only a server target has the role enabled; a database file goes straight to the date format.
    if (tools::isServerTarget(options.database.toStdString()))
        execute(tools::enableErpRole);
    execute("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
}

ReportSession::~ReportSession()
{
    m_database.close();
}

std::optional<QString> ReportSession::prepare(shipping::FilterState &state) const
{
    // The list text doubles as the permission check. It comes before SET_EMPRESA, so a refused
    // company changes neither the session nor the filter state.
    const auto listText = shipping::companyListText(m_company);
    if (!listText)
        return QStringLiteral("company %1 is not one this user may choose").arg(m_company);
    execute("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:EMPRESA); END;", "EMPRESA", m_company);
    state.empresa = m_company;
    state.empresaRazaoSocial = *listText;
    state.filtroDigitacaoPedido = shipping::filtroDigitacaoPedido(m_company);
    // Each ticked code described as the window's code check describes it.
    for (int i = 0; i < shipping::filterRowCount; ++i) {
        const auto row = static_cast<shipping::FilterRow>(i);
        // The index is both the row's number and its place in rows. Rows holding a text or dates
        // give null here and are skipped.
        auto *code = std::get_if<shipping::CodeFilter>(&state.rows[std::size_t(i)]);
        if (!code || !code->ticked)
            continue;
        // A code with no description gets an empty one and does not stop the run.
        code->description =
            shipping::codeDescription(row, state.scope(), state.code(FilterRow::Regiao).value,
                                      code->value)
                .value_or(QString());
    }
    return std::nullopt;
}

bool ReportSession::isReadOnly()
{
    return m_database.connection()->isReadOnly();
}

erpdb::Connection *ReportSession::connection()
{
    // The session keeps ownership, so a StopSignals given this pointer must be destroyed before
    // the session.
    return m_database.connection().get();
}
