#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace ui {

// Numbers of the user-interface languages, counted from 1.
enum Language { Portuguese = 1, Spanish = 2, English = 3 };

// The application's language switch: the windows' translation tables
// follow its active language.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject *parent = nullptr);

    // "Portuguese", "Spanish", "English".
    QStringList languageNames() const;
    int activeLanguage() const { return m_active; }
    // Any number is passed on to the linked tables, even one without a
    // language; they keep their texts for such a number.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    int m_active = Portuguese;
};

// The dispatcher of the plug-in, active language 1 until told otherwise.
LanguageDispatcher &mainLanguageDispatcher();

} // namespace ui
