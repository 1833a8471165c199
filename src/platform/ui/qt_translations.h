// Qt's own texts (print and file dialogs, the calendar, standard buttons)
// in the user's language, from the translations the system ships.
#pragma once

namespace ui {

// Installs Qt's translation for `language` (1 Portuguese, 2 Spanish,
// 3 English) in place of the one installed before; a language without a
// translation file leaves Qt's own English. Returns whether one was loaded.
bool installQtTranslations(int language);
// Takes the installed translation out of the application again.
void removeQtTranslations();

} // namespace ui
