#pragma once

#include <QString>

namespace ui {

enum class MessageIcon { Information, Warning, Question, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// One message box as the user sees it. An empty caption means the standard
// caption of the icon ("Aviso", "Erro", ...), in the active language like
// the buttons.
struct UserMessage {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Every message box of the plug-in goes through the installed instance, so
// tests can read what would have been shown and answer it.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual MessageAnswer show(const UserMessage &message) = 0;
};

// The installed instance; a modal QMessageBox when none is installed.
UserMessages &userMessages();
// Installs `messages` (not owned) and returns the previous one; nullptr
// brings back the message box.
UserMessages *installUserMessages(UserMessages *messages);

// A standard text of the platform's dialogs (captions, buttons, the wait
// window's texts; message_dialogs.lang.json) in the active language, or
// `name` itself when the table has none.
QString dialogText(const char *name);

// Shorthands for the four kinds of box.
void showInformation(const QString &text, const QString &caption = {});
void showWarning(const QString &text, const QString &caption = {});
void showError(const QString &text, const QString &caption = {});
// Yes/No question; true for Yes.
bool askYesNo(const QString &text, const QString &caption = {},
              MessageIcon icon = MessageIcon::Question);

} // namespace ui
