/*
 * Keeps at most one Qt translator registered through this code. Installing first takes out the old
 * one, then loads and registers the new one, and only a registered translator moves into the
 * shared holder.
 */
#include "qt_translations.h"

#include "language_dispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace ui {

namespace {

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// A number not listed gets Brazilian Portuguese, the same as language 1.
QLocale localeOf(int language)
{
    switch (language) {
    case Spanish: return QLocale(QLocale::Spanish, QLocale::Spain);
    case English: return QLocale(QLocale::English, QLocale::UnitedStates);
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

} // namespace

bool installQtTranslations(int language)
{
    removeQtTranslations();
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_pt_BR", else "qtbase_pt", and so on, from Qt's folder.
    if (!translator->load(localeOf(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application does not take ownership: a translator it refuses is freed here on return.
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed() = std::move(translator);
    return true;
}

void removeQtTranslations()
{
    if (!installed())
        return;
    // The application holds only a bare pointer, so the translator is taken out before it is
    // freed.
    QCoreApplication::removeTranslator(installed().get());
    installed().reset();
}

} // namespace ui
