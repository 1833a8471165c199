/*
 * Parses language sections into one id-to-text table each and looks texts up in the selected
 * language's table. Controls reach the localizer through a global pointer that is not owned, so it
 * must be reset before that object is destroyed.
 */
#include "control_text_localizer.h"

#include <QFile>

#include <algorithm>

bool ControlTextLocalizer::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    loadFromText(QString::fromUtf8(file.readAll()));
    return true;
}

void ControlTextLocalizer::loadFromText(const QString &text)
{
    m_languageNames.clear();
    m_texts.clear();
    for (const QString &rawLine : text.split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            m_languageNames << line.mid(1, line.size() - 2).trimmed();
            m_texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || m_texts.isEmpty())
            continue; // a text outside any language has nowhere to go
        // Splits at the first '=' only: "A=b=c" stores "b=c" under "A". A repeated id keeps the
        // later text.
        m_texts.last().insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    // The new text may hold fewer languages than the last, so the kept index is clamped again.
    setLanguageIndex(m_languageIndex);
}

void ControlTextLocalizer::setLanguageIndex(int index)
{
    m_languageIndex = std::clamp(index, 0, std::max<int>(0, m_texts.size() - 1));
}

QString ControlTextLocalizer::text(const QString &id, const QString &fallback) const
{
    // With no language loaded the index is still 0, which this size check catches.
    if (!m_active || m_languageIndex >= m_texts.size())
        return fallback;
    return m_texts[m_languageIndex].value(id, fallback);
}

namespace ui {
namespace {

const ControlTextLocalizer *g_localizer = nullptr;

} // namespace

void setControlTextLocalizer(const ControlTextLocalizer *localizer)
{
    g_localizer = localizer;
}

QString controlText(const QString &id, const QString &fallback)
{
    return g_localizer ? g_localizer->text(id, fallback) : fallback;
}

} // namespace ui
