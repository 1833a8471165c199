// The controls every lookup window builds alike: the column and operator
// choosers, the search text and the case-mode radio buttons of the search
// bar, and the window's context menu with its keys.
#pragma once

#include "platform/ui/event_dispatch.h"

#include <QAction>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QWidget;
class QueryTableModel;
class ToolbarBand;

namespace ui {
class SpeedButton;
}

struct LookupToolbar {
    ToolbarBand *Panel_ToolBar;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    // Only when asked for; otherwise a gap separates B_Tabela.
    ui::SpeedButton *B_Localiza;
    ui::SpeedButton *B_Tabela;
};

// The toolbar band: "&OK" in bold navy, "&Cancela", with `withLocaliza`
// the disabled "&Localizar", and the hidden "&Tabela".
LookupToolbar addLookupToolbar(QWidget *window, bool withLocaliza);

// Runs a button's click action, also while the button is disabled, as the
// lookups' keys and menus click their buttons.
void runClick(ui::SpeedButton *button);

// Closes the query of `rows` and empties the grid when it goes out of scope,
// so no cursor outlives a lookup call, whichever way it ends.
class CloseOnReturn {
public:
    explicit CloseOnReturn(QueryTableModel *rows) : m_rows(rows) {}
    ~CloseOnReturn();
    CloseOnReturn(const CloseOnReturn &) = delete;
    CloseOnReturn &operator=(const CloseOnReturn &) = delete;

private:
    QueryTableModel *m_rows;
};

struct SearchBarControls {
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
};

// The search bar's controls inside `bar`, named, with `operators` in the
// operator chooser and "Maiúsculas" checked; the window places them.
SearchBarControls addSearchBarControls(QWidget *bar, const QStringList &operators);

struct LookupMenu {
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
};

// PopupMenu1: Pesquisar1 `searchCaption` (F3), a separator, OK1 "OK"
// (Enter) and Cancela1 "Cancela" (Esc), whose keys work from any control
// of `window` while the menu is closed; it opens on a right click in the
// window and in `grid`.
LookupMenu addLookupMenu(QWidget *window, QWidget *grid, const QString &searchCaption);

// The same menu kept in the lookup window's own members, each item running
// the window's handler of the same name.
template <class Window>
void addLookupMenuTo(Window *window, QWidget *grid, const QString &searchCaption)
{
    const LookupMenu menu = addLookupMenu(window, grid, searchCaption);
    window->PopupMenu1 = menu.PopupMenu1;
    window->Pesquisar1 = menu.Pesquisar1;
    window->OK1 = menu.OK1;
    window->Cancela1 = menu.Cancela1;
    QObject::connect(menu.Pesquisar1, &QAction::triggered, window, [window] {
        ui::runHandler([window] { window->Pesquisar1Click(window->Pesquisar1); });
    });
    QObject::connect(menu.OK1, &QAction::triggered, window,
                     [window] { ui::runHandler([window] { window->OK1Click(window->OK1); }); });
    QObject::connect(menu.Cancela1, &QAction::triggered, window, [window] {
        ui::runHandler([window] { window->Cancela1Click(window->Cancela1); });
    });
}
