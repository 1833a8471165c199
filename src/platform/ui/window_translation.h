#pragma once

#include "translation_table.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

class LanguageDispatcher;

// A window's translation table (see TranslationTable) put to work: each
// item names a component by objectName, or none for the window itself, and
// a property, "Caption" (button and label text, group title, menu item,
// window title) or "Hint" (tool tip). Linked to a dispatcher, it puts the
// texts of the active language on the window's components.
class WindowTranslation : public QObject {
    Q_OBJECT
public:
    WindowTranslation(QWidget *window, const QString &path);

    const TranslationTable &table() const { return m_table; }
    // A derived window's own texts, added to its ancestor's table and put
    // on the window in the active language.
    void addTable(const QString &path);
    // Follows `dispatcher` from now on, starting with its active language.
    void link(LanguageDispatcher &dispatcher);
    int activeLanguage() const { return m_active; }
    // Puts the texts of `language` (1 to 3) on the window; other numbers
    // leave the texts as they are.
    void setActiveLanguage(int language);

private:
    void apply(const TranslationTable::Item &item, const QString &text);

    QPointer<QWidget> m_window;
    TranslationTable m_table;
    int m_active = 1;
};

} // namespace ui
