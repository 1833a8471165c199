/*
 * Turns a record source into a worksheet with one column per field and one row per record.
 * writeDetailSheet() matches each field to kColumns once, writes the headings to row 0, then
 * passes each non-null value to writeCell(). That picks the cell type from the matched column, or
 * from the value's own kind when the field is unknown. A value that does not fit its column falls
 * back to its display text.
 */
#include "detail_sheet.h"

#include "forms/record_source.h"
#include "forms/sheet_export.h"
#include "platform/xlsx/sheet_writer.h"

#include "db/datetime.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace shipping {

namespace {

// Captions as the report prints them; where the report shows a code and its
// name under one caption, the name's column says what it holds.
constexpr DetailColumn kColumns[] = {
    {"NUMERO_ROMANEIO", "Romaneio", DetailCell::Code},
    {"NUMERO_PEDIDO", "Pedido", DetailCell::Code},
    {"DATA_PEDIDO", "Data do Pedido", DetailCell::Date},
    {"DATA_FATURAMENTO", "Faturamento", DetailCell::Date},
    {"QUEBRA_REL", "Quebra", DetailCell::Code},
    {"CODIGO_CLIENTE", "Cliente", DetailCell::Code},
    {"RAZAO_CLIENTE", "Razão Social do Cliente", DetailCell::Text},
    {"CODIGO_AGENTE", "Agente", DetailCell::Code},
    {"DESCRIÇÃO_AGENTE", "Descrição do Agente", DetailCell::Text},
    {"CODIGO_MOTORISTA", "Motorista", DetailCell::Code},
    {"MOTORISTA", "Nome do Motorista", DetailCell::Text},
    {"PLACA", "Placa", DetailCell::Code},
    {"NUMERO_CONTAINER", "Container", DetailCell::Code},
    {"OBSERVACAO", "Observação", DetailCell::Text},
    {"CODIGO_LINHA", "Linha", DetailCell::Code},
    {"DESCRICAO_LINHA", "Descrição da Linha", DetailCell::Text},
    {"COD_PRODUTO", "Produto", DetailCell::Code},
    {"DESC_PRODUTO", "Descrição", DetailCell::Text},
    {"RASTREABILIDADE", "Rastreabilidade - Abate", DetailCell::Code},
    {"VALIDADE", "Validade", DetailCell::Date},
    {"PESO", "Peso", DetailCell::Weight},
    {"PESO_BRUTO", "Peso Bruto", DetailCell::Weight},
    {"QTDE_LOTE", "Qtde.", DetailCell::Quantity},
    {"QUANTIDADE", "Nº Peças", DetailCell::Quantity},
    {"CAIXA", "No. Etiqueta", DetailCell::Code},
    {"ID_TABELA_PCP", "O.P.", DetailCell::Code},
    {"PRODUCAO_ORIGEM", "Produção Origem", DetailCell::Date},
    {"PRODUCAO", "Embalagem", DetailCell::Date},
    {"MOVIMENTACAO", "Movimentação", DetailCell::DateTime},
    {"PRATELEIRA", "Prateleira", DetailCell::Code},
    {"TIPO_CLASSIFICACAO", "Classificação", DetailCell::Text},
};

const std::string kWeightFormat = "0.000";
// Shapes the display alone: a quantity of 2.6 shows as 3 but the cell keeps 2.6.
const std::string kQuantityFormat = "0";

// A date the query gives as text ("29/11/2026", as the report shows it).
std::optional<double> dayCountOfText(const std::string &text)
{
    // Takes dd/mm/yyyy in exactly ten bytes: "29/11/2026" reads as 29, 11 and 2026 and gives day
    // 46355 at midnight. Any other shape or an impossible date gives nullopt, and the caller
    // writes the text instead.
    int day = 0, month = 0, year = 0;
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return std::nullopt;
    const auto read = [&text](std::size_t at, std::size_t length, int &out) {
        const char *begin = text.data() + at;
        const auto [end, error] = std::from_chars(begin, begin + length, out);
        // from_chars stops at the first non-digit without an error, so "1x" would pass as 1 if the
        // end were not checked.
        return error == std::errc() && end == begin + length;
    };
    if (!read(0, 2, day) || !read(3, 2, month) || !read(6, 4, year)
        || !erpdb::isValidDate(year, month, day))
        return std::nullopt;
    return erpdb::toDayCount({year, month, day, 0, 0, 0});
}

// A code held as a number, written with all its digits and nothing else.
std::string codeText(const RecordSource &records, int field)
{
    if (records.kind(field) != RecordSource::Kind::Number)
        return records.displayText(field);
    const double value = records.number(field);
    // Fractions, NaN, infinity and values from 1e15 up go out as the source's own text. Below 1e15
    // a whole double is exact and fits qint64, so 1234567 becomes "1234567" with no separator or
    // exponent.
    if (value != std::trunc(value) || std::abs(value) >= 1e15)
        return records.text(field);
    return QString::number(static_cast<qint64>(value)).toStdString();
}

void writeCell(xlsx::SheetWriter &sheet, RecordSource &records, int row, int field,
               const DetailColumn *column)
{
    const RecordSource::Kind kind = records.kind(field);
    // An unknown field has no declared cell type, so the value's kind decides. Nulls are skipped
    // by the caller and do not get here.
    if (!column) {
        switch (kind) {
        case RecordSource::Kind::Number:
            sheet.writeNumber(row, field, records.number(field));
            break;
        case RecordSource::Kind::DateTime:
            sheet.writeDateTime(row, field, records.dateTime(field));
            break;
        case RecordSource::Kind::Other:
            sheet.writeText(row, field, records.displayText(field));
            break;
        }
        return;
    }
    switch (column->cell) {
    case DetailCell::Code: sheet.writeText(row, field, codeText(records, field)); return;
    case DetailCell::Text: sheet.writeText(row, field, records.displayText(field)); return;
    case DetailCell::Quantity:
    case DetailCell::Weight:
        if (kind == RecordSource::Kind::Number) {
            sheet.writeNumber(row, field, records.number(field),
                              column->cell == DetailCell::Weight ? kWeightFormat : kQuantityFormat);
            return;
        }
        break;
    // Both kinds share one path: whether a time is shown depends on the value, not on the column.
    case DetailCell::Date:
    case DetailCell::DateTime:
        if (kind == RecordSource::Kind::DateTime) {
            sheet.writeDateTime(row, field, records.dateTime(field));
            return;
        }
        if (const auto days = dayCountOfText(records.displayText(field))) {
            sheet.writeDateTime(row, field, *days);
            return;
        }
        break;
    }
    // A value not of its column's kind is kept as the report shows it.
    sheet.writeText(row, field, records.displayText(field));
}

} // namespace

const DetailColumn *detailColumn(std::string_view field)
{
    // Only the wanted name is folded, so names in kColumns must be upper case. QString also folds
    // accented letters, which "DESCRIÇÃO_AGENTE" needs.
    const QString wanted = QString::fromUtf8(field.data(), qsizetype(field.size())).toUpper();
    for (const DetailColumn &column : kColumns)
        if (QString::fromUtf8(column.field.data(), qsizetype(column.field.size())) == wanted)
            return &column;
    return nullptr;
}

int writeDetailSheet(RecordSource &records, const std::string &path)
{
    xlsx::SheetWriter sheet(path, ExportSheetName);
    const int fields = records.fieldCount();
    std::vector<const DetailColumn *> columns;
    for (int f = 0; f < fields; ++f) {
        const std::string name = records.displayName(f);
        const DetailColumn *column = detailColumn(name);
        // Stored for unknown fields too, as nullptr, so that the index stays the field number.
        columns.push_back(column);
        sheet.writeText(0, f, column ? std::string(column->caption) : name);
    }
    int row = 1;
    // Rows go out in ascending order, as the constant-memory sheet requires. A null leaves its
    // cell empty rather than 0.
    for (bool more = records.first(); more; more = records.next(), ++row)
        for (int f = 0; f < fields; ++f)
            if (!records.isNull(f))
                writeCell(sheet, records, row, f, columns[std::size_t(f)]);
    // An exception before this point drops the sheet and leaves the path as it was.
    sheet.save();
    // `row` is the next free row: three records leave it at 4 and give 3, no records leave it at 1
    // and give 0.
    return row - 1;
}

} // namespace shipping
