#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

// Texts in the three languages, kept as a JSON table:
//   { "items": [ { "component": "B_Sair", "property": "Caption",
//                  "texts": ["&Sair", "&Salir", "E&xit"] }, ... ] }
// Languages are numbered from 1 (Portuguese, Spanish, English).
class TranslationTable {
public:
    static constexpr int LanguageCount = 3;

    struct Item {
        QString component;
        QString property;
        QStringList texts;
    };

    // Reads the table from `path` (a resource or a file). A missing or
    // malformed table is a programming error: std::runtime_error.
    static TranslationTable load(const QString &path);

    const std::vector<Item> &items() const { return m_items; }
    // Adds the items of `other` after this table's; for the same component
    // and property the later item wins.
    void append(const TranslationTable &other);
    // The text for `language`, or `fallback` when the table has none.
    QString text(const QString &component, const QString &property, int language,
                 const QString &fallback = {}) const;

private:
    std::vector<Item> m_items;
};

} // namespace ui
