/*
 * Produces the whole PostgreSQL load as one ordered sequence of SQL statements and COPY blocks,
 * handed to the CopyTarget the caller supplies. loadDemo fixes the order: tables first, then
 * messages and rows, then indexes, routines and grants, and last the statements for the users.
 * writeDemoScript runs that same sequence against a ScriptTarget, which writes it as psql text to
 * a FILE that the caller opened and still has to close.
 */
#include "db/erp/postgresql/demo_script.h"

#include "db/erp/postgresql/copy_sink.h"
#include "db/erp/postgresql/embedded_sql.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace erpdb::erp::pg {

namespace {

class ScriptTarget : public CopyTarget {
public:
    explicit ScriptTarget(std::FILE *out) : m_out(out) {}

    void execute(std::string_view sql) override
    {
        write(sql);
        write("\n");
    }

    void copy(const std::string &table, std::string_view rows) override
    {
        write("COPY " + table + " FROM stdin;\n");
        write(rows);
        // Backslash and dot alone on a line end psql's inline data, so the rows must already end
        // in a newline or the marker would join the last row.
        write("\\.\n");
    }

    void write(std::string_view text)
    {
        if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size())
            throw std::runtime_error("cannot write the script");
    }

private:
    std::FILE *m_out;
};

} // namespace

SchemaTexts schemaTexts()
{
    // The messages are kept once, for both databases, under the embedded
    // database's name of the table.
    static const std::string messages = [] {
        std::string text(sql::error_messages_sql);
        const std::string_view from = "\"KELDA.MENSAGEM_ERRO\"";
        // The search resumes where the replacement begins; that text is unquoted lower case, so it
        // cannot match again and the loop ends.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), "kelda.mensagem_erro");
        return text;
    }();
    return {sql::schema_sql, messages, sql::indexes_sql, sql::routines_sql, sql::grants_sql};
}

void loadDemo(CopyTarget &target, const DemoOptions &options)
{
    const SchemaTexts texts = schemaTexts();
    target.execute("SET client_encoding = 'UTF8';\nSET client_min_messages = warning;\nBEGIN;");
    target.execute(texts.schema);
    target.execute(texts.errorMessages);
    CopySink sink(target);
    writeDemoRows(sink, options);
    // The sink holds back rows below its block size, so the rest must go out before the indexes
    // are built.
    sink.flush();
    target.execute(texts.indexes);
    target.execute(texts.routines);
    // The server drops this lock by itself at commit or rollback, so no unlock statement follows.
    target.execute("SELECT pg_advisory_xact_lock(" + std::to_string(rolesLockKey) + ");");
    target.execute(texts.grants);
    for (const auto &statement : sink.roleStatements())
        target.execute(statement);
    target.execute("COMMIT;");
}

void writeDemoScript(std::FILE *out, const DemoOptions &options)
{
    ScriptTarget target(out);
    target.write("-- Demo ERP database: " + std::to_string(options.boxes) + " boxes, seed "
                 + std::to_string(options.seed) + ".\n\\set ON_ERROR_STOP on\n");
    loadDemo(target, options);
    // fwrite may only have filled the buffer; a full disk can show up first here.
    if (std::fflush(out) != 0)
        throw std::runtime_error("cannot write the script");
}

} // namespace erpdb::erp::pg
