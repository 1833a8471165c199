/*
 * Shows message boxes and supplies their standard texts. The shorthand functions build a
 * UserMessage and pass it to whatever userMessages() returns, the installed instance or the
 * built-in box class. That class takes its default captions and button texts from dialogText,
 * which reads a table loaded on first use but asks for the active language on each call, so a
 * language switch shows in the next box.
 */
#include "user_messages.h"

#include "control_text_localizer.h"
#include "language_dispatcher.h"
#include "translation_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void initPlatformUiResources()
{
    Q_INIT_RESOURCE(platform_ui);
}

namespace ui {
namespace {

// Standard captions of the boxes and their buttons in the active language.
const TranslationTable &dialogTexts()
{
    static const TranslationTable table = [] {
        // The resource must be registered before load opens its path. If load throws, the static
        // stays uninitialized and the next call tries again.
        initPlatformUiResources();
        return TranslationTable::load(QStringLiteral(":/platform/ui/message_dialogs.lang.json"));
    }();
    return table;
}

// The result is the key into the table and also, when the table lacks it, the caption shown.
const char *standardCaption(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "Information";
    case MessageIcon::Warning: return "Warning";
    case MessageIcon::Question: return "Confirm";
    case MessageIcon::Error: return "Error";
    }
    return "Information";
}

QMessageBox::Icon toBoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

class MessageBoxMessages final : public UserMessages {
public:
    MessageAnswer show(const UserMessage &message) override
    {
        const QString caption =
            message.caption.isEmpty() ? dialogText(standardCaption(message.icon)) : message.caption;
        const bool yesNo = message.buttons == MessageButtons::YesNo;
        // Without an active window the parent is null and the box stands on its own.
        QMessageBox box(toBoxIcon(message.icon), caption, message.text,
                        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        QApplication::activeWindow());
        // The control-text file, where it names a button, has the last word.
        const auto buttonText = [](const char *name) {
            // For the name Yes the key is DialogYes, with the table's own text for Yes handed
            // along as the fallback.
            return controlText(QStringLiteral("Dialog") + QLatin1String(name), dialogText(name));
        };
        if (yesNo) {
            box.button(QMessageBox::Yes)->setText(buttonText("Yes"));
            box.button(QMessageBox::No)->setText(buttonText("No"));
        } else {
            box.button(QMessageBox::Ok)->setText(buttonText("OK"));
        }
        const int result = box.exec();
        if (!yesNo)
            return MessageAnswer::Ok;
        // Whatever is not Yes counts as No, so leaving the question with Esc does not confirm it.
        return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
};

UserMessages *g_installed = nullptr;

} // namespace

QString dialogText(const char *name)
{
    return dialogTexts().text(QString::fromLatin1(name), QStringLiteral("Caption"),
                              mainLanguageDispatcher().activeLanguage(), QString::fromLatin1(name));
}

UserMessages &userMessages()
{
    static MessageBoxMessages boxes;
    return g_installed ? *g_installed : boxes;
}

UserMessages *installUserMessages(UserMessages *messages)
{
    UserMessages *previous = g_installed;
    // Only the pointer is kept, so the instance must stay alive for as long as it is installed.
    g_installed = messages;
    return previous;
}

void showInformation(const QString &text, const QString &caption)
{
    userMessages().show({caption, text, MessageIcon::Information, MessageButtons::Ok});
}

void showWarning(const QString &text, const QString &caption)
{
    userMessages().show({caption, text, MessageIcon::Warning, MessageButtons::Ok});
}

void showError(const QString &text, const QString &caption)
{
    userMessages().show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

bool askYesNo(const QString &text, const QString &caption, MessageIcon icon)
{
    // An installed instance may answer Ok even to a question; that reads as false here.
    return userMessages().show({caption, text, icon, MessageButtons::YesNo}) == MessageAnswer::Yes;
}

} // namespace ui
