// kelda.pkg_erro.mensagem_erro: turns a raw error text into a readable
// Portuguese message.
#include "db/erp/sqlite/routine_support.h"
#include "db/erp/sqlite/statement.h"
#include "db/sqlite/sqlite_engine.h"

#include <cctype>
#include <optional>

namespace erpdb::erp {

namespace {

struct OraCode {
    int code;
    std::size_t end; // just after "ORA-NNNNN"
};

// The first "ORA-NNNNN" in the text: the error raised; what follows it on
// later lines is the call stack.
std::optional<OraCode> firstOraCode(const std::string &text)
{
    for (std::size_t pos = text.find("ORA-"); pos != std::string::npos;
         pos = text.find("ORA-", pos + 1)) {
        std::size_t end = pos + 4;
        int code = 0;
        while (end < text.size() && end - pos < 9
               && std::isdigit(static_cast<unsigned char>(text[end]))) {
            code = code * 10 + (text[end] - '0');
            ++end;
        }
        if (end - pos == 9)
            return OraCode{code, end};
    }
    return std::nullopt;
}

std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// An application error's own text: what follows "ORA-2NNNN:" up to the next
// error of the stack.
std::string applicationText(const std::string &text, std::size_t afterCode)
{
    std::size_t begin = afterCode;
    if (begin < text.size() && text[begin] == ':')
        ++begin;
    std::size_t end = text.find("\nORA-", begin);
    return trimmed(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

Variant mensagemErro(CallContext &context, const std::vector<Variant> &args)
{
    const Variant &raw = args.at(0);
    if (raw.isNull() || raw.isEmpty())
        return Variant::null();
    const std::string text = raw.toString();
    const auto ora = firstOraCode(text);
    if (!ora)
        return Variant(text);
    if (ora->code >= 20000 && ora->code <= 20999) {
        const std::string own = applicationText(text, ora->end);
        return Variant(own.empty() ? text : own);
    }
    return recursiveSql([&] {
        Statement query(sqliteHandle(context.connection),
                        R"(SELECT MENSAGEM FROM "KELDA.MENSAGEM_ERRO" WHERE CODIGO_ERRO = ?1)");
        query.bind(1, static_cast<std::int64_t>(ora->code));
        return query.step() ? Variant(query.text(0)) : Variant(text);
    });
}

const bool registered = [] {
    registerRoutine({"KELDA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, false, SqlType::Text, mensagemErro});
    return true;
}();

} // namespace

} // namespace erpdb::erp
