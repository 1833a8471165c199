/*
 * Answers small questions about companies, the session and the server, mostly with SQL texts
 * compiled into the program as Qt resources; the field lookup assembles its SELECT from fragments
 * instead. Functions that use a resource get a fresh query from routineQuery, bind the company
 * code where one is needed, open it and convert what the row holds. Each query dies with its
 * function, so no result is carried between calls. Exceptions pass to the caller except in the
 * logo readers, which turn them into an empty result.
 */
#include "common_routines.h"

#include "platform/core/sql_resource.h"

#include "db/query.h"

#include <QByteArray>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initCommonResources()
{
    // Resources in a static library may never register themselves, as the linker can drop their
    // initialiser; this call forces it and must precede the first ":/sql/common/" read.
    Q_INIT_RESOURCE(common);
}

namespace {

constexpr const char *kConnection = "Data_Base";

// A query of the routine's own on the library's connection, with the
// statement of an SQL resource.
std::unique_ptr<erpdb::Query> routineQuery(const char *resource,
                                           const char *connection = kConnection)
{
    initCommonResources();
    auto query = std::make_unique<erpdb::Query>();
    query->setDatabaseName(connection);
    query->setSql(ui::sqlResourceLines(QString(":/sql/common/") + resource + ".sql"));
    return query;
}

} // namespace

QString GetNomeEmpresa(double codigo_empresa)
{
    if (codigo_empresa <= 0)
        return QStringLiteral("<Todas>");
    auto query = routineQuery("get_nome_empresa");
    query->paramByName("empresa").setAsFloat(codigo_empresa);
    query->open();
    if (query->eof())
        return {};
    // Upper-cased after decoding from UTF-8, so accented letters change too: "Açaí" becomes
    // "AÇAÍ".
    return QString::fromStdString(query->fieldByName("NOME").asString()).toUpper();
}

namespace {

// The picture in LOGOTIPO of the first row of the resource's statement,
// with :empresa bound when a company is given; nothing when there is no
// row, no picture or one that cannot be read, or anything fails.
std::optional<QImage> readLogo(const char *resource, std::optional<double> empresa)
{
    try {
        auto query = routineQuery(resource);
        if (empresa)
            query->paramByName("empresa").setAsFloat(*empresa);
        query->open();
        if (query->eof() || query->fieldByName("LOGOTIPO").isNull())
            return std::nullopt;
        // The variant stays in a local because the bytes are read by reference below.
        const erpdb::Variant logo = query->fieldByName("LOGOTIPO").asVariant();
        const auto &bytes = logo.bytes();
        QImage image;
        if (!image.loadFromData(QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size()))))
            return std::nullopt;
        return image;
    } catch (const std::exception &) {
        // A report prints without a logo rather than not at all.
        return std::nullopt;
    }
}

} // namespace

std::optional<QImage> GetLogotipo()
{
    return readLogo("get_logotipo", std::nullopt);
}

std::optional<QImage> GetLogotipo(double codigo_empresa)
{
    return readLogo("get_logotipo_empresa", codigo_empresa);
}

QString GetUsuario()
{
    auto query = routineQuery("get_usuario");
    query->open();
    return QString::fromStdString(query->fieldByName("USER").asString());
}

erpdb::Variant BuscaCampo(const std::string &tabela, const std::string &campo,
                          const std::string &campo_chave, const std::string &condicao,
                          const erpdb::Variant &valor_chave)
{
    erpdb::Query query;
    query.setDatabaseName("data_base");
    query.addSql("SELECT " + campo + " FROM " + tabela + " WHERE " + campo_chave + " = :1");
    // The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
    // becomes "AND (A = 1 OR B = 2)".
    if (!condicao.empty())
        query.addSql("AND (" + condicao + ")");
    query.paramByName("1").setAsString(valor_chave.toString());
    query.open();
    if (query.eof() || query.fields(0).isNull())
        return erpdb::Variant::null();
    return query.fields(0).asVariant();
}

erpdb::Variant GetEmpresa()
{
    auto query = routineQuery("get_empresa");
    query->open();
    return erpdb::Variant(query->fieldByName("EMPRESA").asInteger());
}

void SubstituiTextoSQL(erpdb::Query &query, const std::string &antigo, const std::string &novo)
{
    // Lines are searched one at a time, so an occurrence of antigo that spans two lines is not
    // found.
    for (std::size_t i = 0; i < query.sql().size(); ++i)
        query.setSqlLine(i, SubstituiTexto(query.sql()[i], antigo, novo));
}

double GetDataServidor()
{
    auto query = routineQuery("get_data_servidor");
    query->open();
    const double now = query->fieldByName("Data").asDateTime();
    query->close();
    return now;
}

std::string LeParametrosSessao()
{
    auto query = routineQuery("le_parametros_sessao", "data_base");
    query->open();
    std::string lines;
    for (; !query->eof(); query->next()) {
        // A row named "*BDE*LANG" with value "PT" adds "LANG=PT" and CR LF.
        const std::string name = SubstituiTexto(query->fieldByName("NAME").asString(), "*BDE*", "");
        lines += name + "=" + query->fieldByName("C_VALUE").asString() + "\r\n";
    }
    // Runs only once every row is copied into lines, since it replaces the statement being read;
    // if reading throws, it does not run.
    query->setSql(ui::sqlResourceLines(":/sql/common/apaga_parametros_sessao.sql"));
    query->execSql();
    return lines;
}
