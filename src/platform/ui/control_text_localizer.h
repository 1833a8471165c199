#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Texts that controls show by themselves (grid hints, date edit buttons and
// the like), translated from a file beside the host program.
//
// File format (UTF-8): one section per language, in the order the file lists
// them, headed "[Language name]"; inside a section, lines "TextId=Text".
// Empty lines and lines starting with ';' or '#' are ignored.
//
//   [Português]
//   DateEditToday=Hoje
//   [English]
//   DateEditToday=Today
class ControlTextLocalizer {
public:
    // Reads a file; false when it does not exist or cannot be read (the
    // controls then keep their own texts).
    bool loadFromFile(const QString &path);
    void loadFromText(const QString &text);

    QStringList languages() const { return m_languageNames; }
    // Languages count from 0 in file order; an index past the last language
    // selects the last one.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_languageIndex; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    // The text for an id in the selected language, or fallback when the
    // localizer is inactive or the language has no such text.
    QString text(const QString &id, const QString &fallback) const;

private:
    QStringList m_languageNames;
    QList<QHash<QString, QString>> m_texts;
    int m_languageIndex = 0;
    bool m_active = false;
};
