/*
 * Looks up texts by component, property and language in a list read from JSON. load checks the
 * number of texts of each item before storing it, and text relies on that check when it indexes.
 * The list keeps the order of the file, with appended tables behind it.
 */
#include "translation_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace ui {

TranslationTable TranslationTable::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("translation table not found: " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull())
        throw std::runtime_error("translation table " + path.toStdString() + ": "
                                 + error.errorString().toStdString());
    TranslationTable table;
    for (const QJsonValue &value : document.object().value("items").toArray()) {
        const QJsonObject object = value.toObject();
        Item item{object.value("component").toString(), object.value("property").toString(), {}};
        for (const QJsonValue &text : object.value("texts").toArray())
            item.texts << text.toString();
        // Exactly one text per language, so that text() can index with any language from 1 to 3
        // without a further check.
        if (item.texts.size() != LanguageCount)
            throw std::runtime_error("translation table " + path.toStdString()
                                     + ": three texts expected for "
                                     + item.component.toStdString());
        table.m_items.push_back(std::move(item));
    }
    return table;
}

void TranslationTable::append(const TranslationTable &other)
{
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

QString TranslationTable::text(const QString &component, const QString &property, int language,
                               const QString &fallback) const
{
    if (language < 1 || language > LanguageCount)
        return fallback;
    // The search goes backwards and stops at the first match, which is how an appended item hides
    // an earlier one.
    for (auto item = m_items.rbegin(); item != m_items.rend(); ++item) {
        // Language 2 reads index 1, so the texts &Sair, &Salir and E&xit give &Salir. A text that
        // is present but empty is returned as it is, not replaced by the fallback.
        if (item->component == component && item->property == property)
            return item->texts.at(language - 1);
    }
    return fallback;
}

} // namespace ui
