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
//   GridNoDataText=<Nenhum registro>
//   [English]
//   GridNoDataText=<No data to display>
//
// Texts the controls read (ids and where they show):
//   GridNoDataText   an empty data grid, centred in its area (none by default)
//   DialogOK, DialogYes, DialogNo   the buttons of the message boxes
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

namespace ui {

// The localizer the controls consult (not owned; none by default). The
// data module installs its own for its lifetime.
void setControlTextLocalizer(const ControlTextLocalizer *localizer);
// The installed localizer's text for an id, or fallback.
QString controlText(const QString &id, const QString &fallback);

} // namespace ui
