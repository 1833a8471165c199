/*
 * Holds the active language number and emits a signal when it changes; setting the same number
 * again emits nothing.
 */
#include "language_dispatcher.h"

namespace ui {

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

QStringList LanguageDispatcher::languageNames() const
{
    // The order must follow the Language enum: the name at index 1, Spanish, is language 2.
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == m_active)
        return;
    m_active = language;
    emit activeLanguageChanged(language);
}

LanguageDispatcher &mainLanguageDispatcher()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

} // namespace ui
