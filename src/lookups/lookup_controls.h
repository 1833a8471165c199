// The controls every lookup window builds alike: the column and operator
// choosers, the search text and the case-mode radio buttons of the search
// bar, and the window's context menu with its keys.
#pragma once

#include <QString>
#include <QStringList>

class QAction;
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
