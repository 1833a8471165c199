/*
 * Turns the filter state of a run into a detail and a summary statement with their parameters,
 * plus the layout switches, or into one failure that says what to correct. assembleRun works on a
 * copy of the state: it checks it, drops the filter a synthetic run does not have, parses the line
 * codes, picks the base text and then builds both statements. These walk the same row table and
 * share applies, conditionLines and bindRow, so that the conditions and parameters of a row stay
 * in step.
 */
#include "run_assembly.h"

#include "filter_rows.h"
#include "line_codes.h"

#include "common/common_routines.h"
#include "platform/core/date_format.h"
#include "platform/core/sql_resource.h"

#include <algorithm>
#include <cmath>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace shipping {

namespace {

// clang-format off
constexpr BaseText baseTexts[] = {
    {"Q_ExpedicaoAnalitico", "expedicao_analitico.sql", ReportType::Analitico, OrderScope::Region, false},
    {"Q_ExpedicaoAnaliticoEquipe", "expedicao_analitico_equipe.sql", ReportType::Analitico, OrderScope::Team, false},
    {"Q_ExpedicaoSintetico", "expedicao_sintetico.sql", ReportType::Sintetico, OrderScope::Region, false},
    {"Q_ExpedicaoSinteticoRast", "expedicao_sintetico_rast.sql", ReportType::Sintetico, OrderScope::Region, true},
    {"Q_ExpedicaoSinteticoEquipe", "expedicao_sintetico_equipe.sql", ReportType::Sintetico, OrderScope::Team, false},
    {"Q_ExpedicaoSinteticoEquipeRast", "expedicao_sintetico_equipe_rast.sql", ReportType::Sintetico, OrderScope::Team, true},
};
// clang-format on

const QString optionMessage = QStringLiteral("É Necessário escolher uma das opções!!!");
const QString productionOrderMessage =
    QStringLiteral("É Necessário escolher mais uma das opções ou informar um número de Ordem de "
                   "Produção!!!");
// detailStatement replaces this in a synthetic run with the order row ticked. In other runs it
// stays in the text, where SQL reads it as a comment.
constexpr const char *detailsMarker = "/*DETALHES*/";
// Where an invalid line-code field is corrected.
constexpr const char *lineCodeField = "sEdit1";

std::vector<std::string> sqlLines(const char *resource)
{
    // Registered before each read, so that no caller has to do it at start-up.
    initShippingResources();
    return ui::sqlResourceLines(QStringLiteral(":/sql/shipping/") + QLatin1String(resource));
}

// Only rows marked isOption count, so a run with just the region row ticked fails here.
std::optional<CheckFailure> optionCheck(const FilterState &state)
{
    const auto rows = filterRowInfos();
    if (std::any_of(rows.begin(), rows.end(),
                    [&](const FilterRowInfo &r) { return r.isOption && state.ticked(r.row); }))
        return std::nullopt;
    return CheckFailure{optionMessage, QStringLiteral("cbRomaneio")};
}

bool isReversed(const FilterRowInfo &row, const DateRangeFilter &range)
{
    // An emptied date edit cannot bound a range either.
    if (!range.from.isValid() || !range.to.isValid())
        return true;
    // Equal ends are a valid range. Date rows compare days only: 10 March 15:00 to 10 March 08:00
    // passes for them but is reversed for a DateTime row.
    return row.type == ParamType::DateTime ? range.from > range.to
                                           : range.from.date() > range.to.date();
}

std::optional<CheckFailure> rangeChecks(const FilterState &state)
{
    // Unticked rows are skipped, so dates left in them cannot stop a run. Of several bad ranges
    // the first in table order is reported.
    for (const FilterRowInfo &row : filterRowInfos()) {
        if (row.kind != ParamKind::DateRange || !state.ticked(row.row))
            continue;
        if (isReversed(row, state.dates(row.row)))
            return CheckFailure{QString::fromUtf8(row.rangeMessage),
                                QString::fromLatin1(row.rangeFocus)};
    }
    return std::nullopt;
}

bool hasProductionOrder(const FilterState &state)
{
    return state.code(FilterRow::Op).value > 0;
}

// The production-order row as the only option, without a number, would
// print the whole company.
std::optional<CheckFailure> productionOrderCheck(const FilterState &state)
{
    const auto rows = filterRowInfos();
    // Any other ticked option lets a production-order row without a number through, and applies()
    // then leaves that row out of both statements. A ticked region is not such an option.
    const bool onlyOp = state.code(FilterRow::Op).ticked
                        && std::none_of(rows.begin(), rows.end(), [&](const FilterRowInfo &r) {
                               return r.isOption && r.row != FilterRow::Op && state.ticked(r.row);
                           });
    if (onlyOp && !hasProductionOrder(state))
        return CheckFailure{productionOrderMessage, QStringLiteral("cbOp")};
    return std::nullopt;
}

double dayCount(const QDateTime &value)
{
    return ui::dateTimeToDayCount(value);
}

erpdb::Variant dateValue(ParamType type, double days)
{
    // The whole part of the day count is the date and the fraction the time: 45000.75 is bound as
    // 45000 for a Date parameter and unchanged for a DateTime one.
    return erpdb::Variant::fromDateTime(type == ParamType::Date ? std::floor(days) : days);
}

// Holds references only, so the state and the codes must outlive it.
struct RowValues {
    const FilterState &state;
    const std::vector<qlonglong> &lineCodes;
};

// The line codes' parameters: the row's prefix numbered from 1.
std::string lineParam(const FilterRowInfo &row, std::size_t index)
{
    // The line row has the same prefix for both scopes, so either member would do. conditionLines
    // and bindRow both take their names from here, which keeps placeholders and bindings matched.
    return row.param.region + std::to_string(index + 1);
}

void bindRow(Statement &statement, const FilterRowInfo &row, const RowValues &values)
{
    const FilterState &state = values.state;
    // Only the region row's name changes with the scope: SEQUENCIAL_REGIAO_VENDA or
    // ID_EQUIPE_VENDA.
    const std::string name = row.param.of(state.scope());
    switch (row.kind) {
    case ParamKind::Code:
        statement.bind({name, row.type, erpdb::Variant(state.code(row.row).value)});
        break;
    case ParamKind::Text:
        statement.bind({name, row.type, erpdb::Variant(state.text(row.row).text.toStdString())});
        break;
    case ParamKind::DateRange: {
        // On the billing row an end of 12 March 00:00 is bound as 12 March 23:59:59, while 12
        // March 14:30 stays as entered.
        const DateRangeFilter &range = state.dates(row.row);
        // A billing end without a time of day covers that whole day.
        const QDateTime end = row.endOfDay && range.to.time() == QTime(0, 0)
                                  ? QDateTime(range.to.date(), QTime(23, 59, 59))
                                  : range.to;
        statement.bind({name, row.type, dateValue(row.type, dayCount(range.from))});
        statement.bind({row.endParam, row.type, dateValue(row.type, dayCount(end))});
        break;
    }
    case ParamKind::LineCodes:
        // The cast to double is exact because parseLineCodes accepts at most 15 digits.
        for (std::size_t i = 0; i < values.lineCodes.size(); ++i)
            statement.bind({lineParam(row, i), row.type,
                            erpdb::Variant(static_cast<double>(values.lineCodes[i]))});
        break;
    }
}

// The condition lines of a row: its resource, or the IN list of the line codes.
std::vector<std::string> conditionLines(const FilterRowInfo &row, const char *source,
                                        const RowValues &values)
{
    if (row.kind != ParamKind::LineCodes)
        return sqlLines(source);
    // Here source is a column, not a resource. Codes 3 and 12 give "  AND LIN.CODIGO_LINHA IN
    // (:LINHA_1, :LINHA_2)" in the detail. The list cannot come out empty, since parseLineCodes
    // rejects an empty field of a ticked row.
    std::string line = std::string("  AND ") + source + " IN (";
    for (std::size_t i = 0; i < values.lineCodes.size(); ++i)
        line += (i ? ", :" : ":") + lineParam(row, i);
    return {line + ")"};
}

bool applies(const FilterRowInfo &row, const FilterState &state)
{
    if (!state.ticked(row.row))
        return false;
    // hasProductionOrder reads the Op row whichever row is passed, which is right as long as Op
    // alone sets needsPositiveCode.
    return !row.needsPositiveCode || hasProductionOrder(state);
}

void setLayout(LayoutSwitches &layout, const FilterState &state)
{
    layout.column = state.codRastreabilidade ? LayoutSwitches::Column::Traceability
                                             : LayoutSwitches::Column::Validity;
    // An analytical run keeps the defaults of the other switches: no order block and no
    // observation summary.
    if (state.tipo != ReportType::Sintetico)
        return;
    // A ticked order row brings the order block instead of the summary. Without imprimirObservacao
    // the summary counts as shown but not visible, and observationLoad stays empty.
    if (state.code(FilterRow::Romaneio).ticked && !state.code(FilterRow::Pedido).ticked) {
        layout.observationSummaryShown = true;
        layout.observationSummaryVisible = state.imprimirObservacao;
        if (state.imprimirObservacao)
            layout.observationLoad = state.code(FilterRow::Romaneio).value;
    }
    layout.orderBlockShown = state.code(FilterRow::Pedido).ticked;
}

erpdb::Variant companyValue(const FilterState &state)
{
    // With no company chosen the parameter is bound as null rather than left out.
    return state.empresa ? erpdb::Variant(*state.empresa) : erpdb::Variant::null();
}

// The text grows from front to back, so the steps follow the order of the SQL: inner conditions,
// the end of the inner query, conditions on its result, grouping and ordering.
Statement detailStatement(const FilterState &state, const BaseText &base, const RowValues &values)
{
    const bool synthetic = base.report == ReportType::Sintetico;
    Statement detail{sqlLines(base.resource), {}};
    detail.bind({"EMPRESA", ParamType::Float, companyValue(state)});
    for (const FilterRowInfo &row : filterRowInfos()) {
        if (!applies(row, state))
            continue;
        // The production dates' condition waits for the loop after the inner query, but their
        // parameters are bound in this pass. The later loop appends text only, so each row is
        // bound once.
        if (!row.detailAfterInnerQuery)
            detail.append(conditionLines(row, row.detail.of(state.scope()), values));
        bindRow(detail, row, values);
    }
    if (synthetic && state.code(FilterRow::Pedido).ticked) {
        // Only the first line of the resource is used, and it must have one. The replacement
        // covers the base text and the inner conditions, not the lines appended further down.
        const std::string details = sqlLines("detalhes_pedido.sql").front();
        for (auto &line : detail.lines)
            line = SubstituiTexto(line, detailsMarker, details);
    }

    detail.append(sqlLines("fecha_consulta_interna.sql"));
    for (const FilterRowInfo &row : filterRowInfos()) {
        if (row.detailAfterInnerQuery && applies(row, state))
            detail.append(conditionLines(row, row.detail.of(state.scope()), values));
    }
    if (synthetic) {
        detail.append(sqlLines("sintetico_group_by.sql"));
        // Must stand between the grouping and the ordering lines, as SQL takes GROUP BY before
        // ORDER BY.
        if (state.code(FilterRow::Pedido).ticked)
            detail.append(sqlLines("pedido_group_by.sql"));
        detail.append(sqlLines("sintetico_order_by.sql"));
        if (state.codRastreabilidade)
            detail.append(sqlLines("sintetico_order_by_rastreabilidade.sql"));
        // Linha is bound as 0 and Pedido as 1; the analytical statement gets no such parameter.
        detail.bind({"QUEBRA", ParamType::Float, erpdb::Variant(double(state.quebra))});
    } else {
        detail.append(sqlLines("analitico_group_by.sql"));
        detail.append(sqlLines("analitico_order_by.sql"));
        if (state.codRastreabilidade)
            detail.append(sqlLines("analitico_order_by_rastreabilidade.sql"));
    }
    return detail;
}

// The slaughter lots of the same rows as the detail: the company and the
// mode's visibility rule through each row's order, then the filters.
Statement summaryStatement(const FilterState &state, const RowValues &values)
{
    Statement summary{sqlLines("resumo_abate.sql"), {}};
    summary.append(sqlLines(state.scope() == OrderScope::Region ? "resumo_escopo_regiao.sql"
                                                                : "resumo_escopo_equipe.sql"));
    summary.bind({"EMPRESA", ParamType::Float, companyValue(state)});
    for (const FilterRowInfo &row : filterRowInfos()) {
        if (!applies(row, state))
            continue;
        // detailAfterInnerQuery plays no part here: the production dates are appended in table
        // order like the other rows.
        summary.append(conditionLines(row, row.summary.of(state.scope()), values));
        bindRow(summary, row, values);
    }
    summary.append(sqlLines("resumo_abate_tail.sql"));
    return summary;
}

} // namespace

const BaseText &chooseBaseText(ReportType type, OrderScope scope, bool traceability)
{
    // The analytical report has no entry with traceability, so the flag is ignored for it;
    // otherwise the search would reach the end of the table and that would be dereferenced. The
    // six entries cover the remaining combinations.
    const bool rast = type == ReportType::Sintetico && traceability;
    return *std::find_if(std::begin(baseTexts), std::end(baseTexts), [&](const BaseText &b) {
        return b.report == type && b.scope == scope && b.traceability == rast;
    });
}

RunAssembly assembleRun(const FilterState &input)
{
    RunAssembly result;
    FilterState state = input;
    // Stores the outcome of a check, nullopt included, and tells whether it failed. Callers must
    // return on true, or the next check would overwrite the failure.
    const auto fail = [&](std::optional<CheckFailure> failure) {
        result.failure = std::move(failure);
        return result.failure.has_value();
    };
    if (fail(optionCheck(state)) || fail(rangeChecks(state)) || fail(productionOrderCheck(state)))
        return result;

    if (state.tipo == ReportType::Sintetico) {
        for (const FilterRowInfo &row : filterRowInfos()) {
            if (!row.analyticalOnly || !state.ticked(row.row))
                continue;
            // The empty value is unticked as well. A synthetic run with only the box ticked passes
            // the first checks and fails the repeated option check; with the box and a
            // production-order row without a number, the other repeated check fails.
            state.text(row.row) = {};
            result.boxFilterDropped = true;
        }
        // Without the box filter nothing may be left to restrict the run.
        if (result.boxFilterDropped
            && (fail(optionCheck(state)) || fail(productionOrderCheck(state))))
            return result;
    }

    std::vector<qlonglong> lineCodes;
    // Text left in an unticked row is not parsed, so it cannot stop the run.
    if (state.text(FilterRow::Linhas).ticked) {
        auto parsed = parseLineCodes(state.text(FilterRow::Linhas).text);
        if (const auto *invalid = std::get_if<InvalidLineCode>(&parsed)) {
            fail(CheckFailure{invalid->message(), QString::fromLatin1(lineCodeField)});
            return result;
        }
        lineCodes = std::get<std::vector<qlonglong>>(std::move(parsed));
    }

    const BaseText &base = chooseBaseText(state.tipo, state.scope(), state.codRastreabilidade);
    // Built from the adjusted copy and not from input, so that a dropped box filter is missing
    // from both statements.
    const RowValues values{state, lineCodes};
    // Points into the static table, so it stays valid after the return.
    result.plan.base = &base;
    result.plan.report = base.report;
    result.plan.detail = detailStatement(state, base, values);
    result.plan.summary = summaryStatement(state, values);
    setLayout(result.plan.layout, state);
    return result;
}

} // namespace shipping
