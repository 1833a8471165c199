/*
 * Builds pairs of report label name and text for the block that shows a run's filters.
 * filterBlockTexts() starts with the company, then walks filterRowInfos(), taking each row's
 * labels for the chosen report and its texts from rowTexts(). Labels and texts are matched by
 * position, so both must follow the same order.
 */
#include "filter_block.h"

#include "filter_rows.h"

#include "forms/num_edit_rules.h"

#include <array>

namespace shipping {

namespace {

const QString todas = QStringLiteral("<Todas>");

// The chosen company's list text, above the filter rows.
constexpr const char *companyLabelAnalitico = "ppLabel32";
constexpr const char *companyLabelSintetico = "ppLabel65";

// The texts of the window's date edits as they show them.
QString dateText(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// The texts of a row's value labels, in the order of its labels.
std::array<QString, 3> rowTexts(const FilterRowInfo &row, const FilterState &state)
{
    switch (row.blockRule) {
    case BlockRule::Code: {
        const CodeFilter &code = state.code(row.row);
        // Zero and negative codes both mean no choice. The other two texts stay empty.
        return {code.value <= 0 ? todas : code.description};
    }
    case BlockRule::LoadCode: {
        // The code as the edit shows it: a whole number without separators.
        const CodeFilter &code = state.code(row.row);
        // Load 125 described as "Norte" reads "125 - Norte".
        return {code.value <= 0 ? todas
                                : numedit::formatPlain(code.value, 0) + QStringLiteral(" - ")
                                      + code.description};
    }
    case BlockRule::Text: {
        const QString &text = state.text(row.row).text;
        return {text.isEmpty() ? todas : text};
    }
    case BlockRule::Dates: {
        const DateRangeFilter &dates = state.dates(row.row);
        if (!dates.ticked)
            return {};
        // Three texts for three labels, the middle one holding the "a"; the date-time rule below
        // joins the same parts into one text for a single label.
        return {dateText(dates.from), QStringLiteral("a"), dateText(dates.to)};
    }
    case BlockRule::DateTimes: {
        const DateRangeFilter &dates = state.dates(row.row);
        if (!dates.ticked)
            return {};
        return {dateTimeText(dates.from) + QStringLiteral(" a ") + dateTimeText(dates.to)};
    }
    }
    return {};
}

} // namespace

std::vector<std::pair<QString, QString>> filterBlockTexts(const FilterState &state,
                                                          ReportType report)
{
    const bool analitico = report == ReportType::Analitico;
    std::vector<std::pair<QString, QString>> out;
    out.emplace_back(QString::fromLatin1(analitico ? companyLabelAnalitico : companyLabelSintetico),
                     state.empresaRazaoSocial);
    for (const FilterRowInfo &row : filterRowInfos()) {
        const auto &items = analitico ? row.analiticoLabels : row.sinteticoLabels;
        // A row without a first label has no place in this report's block.
        if (!items[0])
            continue;
        const std::array<QString, 3> texts = rowTexts(row, state);
        // Stops at the first null label. An unticked date row still yields its labels, with empty
        // texts. A row may name at most three labels, the size of `texts`.
        for (std::size_t i = 0; i < items.size() && items[i]; ++i)
            out.emplace_back(QString::fromLatin1(items[i]), texts[i]);
    }
    return out;
}

QString scopeCaption(OrderScope scope)
{
    return scope == OrderScope::Region ? QStringLiteral("Região:") : QStringLiteral("Equipe:");
}

} // namespace shipping
