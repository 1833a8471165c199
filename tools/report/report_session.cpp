#include "report_session.h"

#include "shipping/company_settings.h"

#include "db/query.h"

namespace {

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
    m_database.setParams({"SERVER NAME=" + options.database.toStdString(),
                          "USER NAME=" + options.user.toStdString(),
                          "PASSWORD=" + options.password.toStdString()});
    m_database.open();
    execute("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
}

ReportSession::~ReportSession()
{
    m_database.close();
}

std::optional<QString> ReportSession::prepare(shipping::FilterState &state) const
{
    const auto listText = shipping::companyListText(m_company);
    if (!listText)
        return QStringLiteral("company %1 is not one this user may choose").arg(m_company);
    execute("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:EMPRESA); END;", "EMPRESA", m_company);
    state.empresa = m_company;
    state.empresaRazaoSocial = *listText;
    state.filtroDigitacaoPedido = shipping::filtroDigitacaoPedido(m_company);
    return std::nullopt;
}
