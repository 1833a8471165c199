#include "window_translation.h"

#include "language_dispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <stdexcept>

namespace ui {
namespace {

constexpr int kLanguageCount = 3;

std::vector<WindowTranslation::Item> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("translation table not found: " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull())
        throw std::runtime_error("translation table " + path.toStdString() + ": "
                                 + error.errorString().toStdString());
    std::vector<WindowTranslation::Item> items;
    for (const QJsonValue &value : document.object().value("items").toArray()) {
        const QJsonObject object = value.toObject();
        WindowTranslation::Item item{
            object.value("component").toString(), object.value("property").toString(), {}};
        for (const QJsonValue &text : object.value("texts").toArray())
            item.texts << text.toString();
        if (item.texts.size() != kLanguageCount)
            throw std::runtime_error("translation table " + path.toStdString()
                                     + ": three texts expected for "
                                     + item.component.toStdString());
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

WindowTranslation::WindowTranslation(QWidget *window, const QString &path)
    : QObject(window), m_window(window), m_items(readTable(path))
{}

void WindowTranslation::link(LanguageDispatcher &dispatcher)
{
    connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
            &WindowTranslation::setActiveLanguage);
    setActiveLanguage(dispatcher.activeLanguage());
}

void WindowTranslation::setActiveLanguage(int language)
{
    m_active = language;
    if (language < 1 || language > kLanguageCount || !m_window)
        return;
    for (const Item &item : m_items)
        apply(item, item.texts.at(language - 1));
}

QString WindowTranslation::text(const QString &component, const QString &property,
                                int language) const
{
    if (language < 1 || language > kLanguageCount)
        return {};
    for (const Item &item : m_items) {
        if (item.component == component && item.property == property)
            return item.texts.at(language - 1);
    }
    return {};
}

void WindowTranslation::apply(const Item &item, const QString &text)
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
