/*
 * Puts the texts of one language on a window's components, and does so again when the language or
 * the table changes. The constructor loads the table but changes no text; link(), addTable() and
 * the dispatcher's signal all end in setActiveLanguage(), which walks the items and hands each
 * text to apply().
 */
#include "window_translation.h"

#include "language_dispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace ui {

WindowTranslation::WindowTranslation(QWidget *window, const QString &path)
    : QObject(window), m_window(window), m_table(TranslationTable::load(path))
{}

void WindowTranslation::addTable(const QString &path)
{
    m_table.append(TranslationTable::load(path));
    setActiveLanguage(m_active);
}

void WindowTranslation::link(LanguageDispatcher &dispatcher)
{
    connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
            &WindowTranslation::setActiveLanguage);
    // The signal reports only later changes, so the present language is applied by hand.
    setActiveLanguage(dispatcher.activeLanguage());
}

void WindowTranslation::setActiveLanguage(int language)
{
    m_active = language;
    // Keeps the index below within the texts: language 1 reads index 0. The number is stored even
    // when refused here, and m_window is null once the window is destroyed.
    if (language < 1 || language > TranslationTable::LanguageCount || !m_window)
        return;
    for (const TranslationTable::Item &item : m_table.items())
        apply(item, item.texts.at(language - 1));
}

void WindowTranslation::apply(const TranslationTable::Item &item, const QString &text)
{
    QObject *target = item.component.isEmpty() || item.component == m_window->objectName()
                          ? static_cast<QObject *>(m_window.data())
                          : m_window->findChild<QObject *>(item.component);
    if (!target)
        return;
    if (item.property == QLatin1String("Hint")) {
        if (auto *widget = qobject_cast<QWidget *>(target))
            widget->setToolTip(text);
        else if (auto *action = qobject_cast<QAction *>(target))
            action->setToolTip(text);
        return;
    }
    // Any property other than "Hint" ends here; a target of another kind keeps its text.
    if (target == m_window)
        m_window->setWindowTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(target))
        group->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(target))
        action->setText(text);
}

} // namespace ui
