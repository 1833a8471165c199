#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace ui {

class LanguageDispatcher;

// The texts of one window in the three languages, kept as a JSON table:
//   { "items": [ { "component": "B_Sair", "property": "Caption",
//                  "texts": ["&Sair", "&Salir", "E&xit"] }, ... ] }
// "component" is an objectName inside the window, or empty for the window
// itself; "property" is "Caption" (button and label text, window title,
// menu item text) or "Hint" (tool tip). Linked to a dispatcher, the table
// puts the texts of the active language on the window's components.
class WindowTranslation : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString component;
        QString property;
        QStringList texts;
    };

    // Reads the table from `path` (a resource or a file); a missing or
    // malformed table is a programming error and throws std::runtime_error.
    WindowTranslation(QWidget *window, const QString &path);

    const std::vector<Item> &items() const { return m_items; }
    // Follows `dispatcher` from now on, starting with its active language.
    void link(LanguageDispatcher &dispatcher);
    int activeLanguage() const { return m_active; }
    // Puts the texts of `language` (1 to 3) on the window; other numbers
    // leave the texts as they are.
    void setActiveLanguage(int language);
    // The text of a component's property in `language`, empty if none.
    QString text(const QString &component, const QString &property, int language) const;

private:
    void apply(const Item &item, const QString &text);

    QPointer<QWidget> m_window;
    std::vector<Item> m_items;
    int m_active = 1;
};

} // namespace ui
