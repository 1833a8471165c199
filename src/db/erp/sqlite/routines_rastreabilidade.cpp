// KELDA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(empresa, codigo):
// the printed form of a raw traceability code, by the company's rule in
// KELDA_PCP.PARAMETROS.FORMATO_RASTREABILIDADE:
//   'S'  a code of four digits (inspection number), six digits (slaughter
//        date DDMMYY) and four lot characters is printed in three groups
//        joined by '-'; other codes stay as they are;
//   'Z'  the lot placeholder 'Ø' (U+00D8) is printed as '0';
//   anything else, or no row for the company: the code unchanged.
// A NULL code gives NULL.
#include "db/erp/sqlite/routine_support.h"
#include "db/erp/sqlite/statement.h"
#include "db/sqlite/sqlite_engine.h"

#include <cctype>

namespace erpdb::erp {

namespace {

const std::string placeholder = "\xC3\x98"; // Ø in UTF-8

// Byte offsets of the code points of a UTF-8 text.
std::vector<std::size_t> codePointStarts(const std::string &text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

std::string grouped(const std::string &code)
{
    const auto starts = codePointStarts(code);
    constexpr std::size_t digits = 10, length = 14;
    if (starts.size() != length)
        return code;
    for (std::size_t i = 0; i < digits; ++i) {
        if (starts[i + 1] != starts[i] + 1
            || !std::isdigit(static_cast<unsigned char>(code[starts[i]])))
            return code;
    }
    return code.substr(0, 4) + '-' + code.substr(4, 6) + '-' + code.substr(digits);
}

std::string withoutPlaceholder(std::string code)
{
    for (std::size_t pos; (pos = code.find(placeholder)) != std::string::npos;)
        code.replace(pos, placeholder.size(), "0");
    return code;
}

Variant reformata(CallContext &context, const std::vector<Variant> &args)
{
    const Variant company = numberArgument(args.at(0));
    const Variant &raw = args.at(1);
    if (raw.isNull() || raw.isEmpty())
        return Variant::null();
    const std::string code = raw.toString();
    const std::string rule = recursiveSql([&] {
        Statement query(sqliteHandle(context.connection), R"(SELECT FORMATO_RASTREABILIDADE
  FROM "KELDA_PCP.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)");
        query.bind(1, company);
        return query.step() ? query.text(0) : std::string();
    });
    if (rule == "S")
        return Variant(grouped(code));
    if (rule == "Z")
        return Variant(withoutPlaceholder(code));
    return Variant(code);
}

const bool registered = [] {
    registerRoutine({"KELDA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", 2, 2, false,
                     SqlType::Text, reformata});
    return true;
}();

} // namespace

} // namespace erpdb::erp
