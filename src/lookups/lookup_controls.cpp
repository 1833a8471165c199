/*
 * Builds the toolbar, search bar and context menu that lookup windows share, and hands them back
 * as plain structs of pointers. The widgets belong to their Qt parents, so the structs own
 * nothing. Click actions and positions of the search controls are left to the window, while the
 * menu's keys and right-click opening are wired here.
 */
#include "lookup_controls.h"

#include "lookup_search.h"

#include "forms/query_table_model.h"
#include "forms/toolbar_band.h"
#include "platform/ui/speed_button.h"

#include "db/query.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

SearchBarControls addSearchBarControls(QWidget *bar, const QStringList &operators)
{
    SearchBarControls c{};
    c.ComboBox1 = new QComboBox(bar);
    c.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    c.ComboBox2 = new QComboBox(bar);
    c.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    c.ComboBox2->addItems(operators);
    c.Word_Search = new QLineEdit(bar);
    c.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    c.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), bar);
    c.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Radio buttons with the same parent exclude one another, so checking one of the other two
    // clears this one.
    c.RadioMaiuscula->setChecked(true);
    c.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), bar);
    c.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    c.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), bar);
    c.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    return c;
}

LookupMenu addLookupMenu(QWidget *window, QWidget *grid, const QString &searchCaption)
{
    LookupMenu m{};
    m.PopupMenu1 = new QMenu(window);
    m.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m.Pesquisar1 = lookupMenuItem(m.PopupMenu1, QStringLiteral("Pesquisar1"), searchCaption,
                                  {QKeySequence(Qt::Key_F3)});
    m.PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    // Return is the main key and Enter the one on the keypad; Qt treats them as different keys.
    m.OK1 = lookupMenuItem(m.PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"),
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m.Cancela1 = lookupMenuItem(m.PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                {QKeySequence(Qt::Key_Escape)});
    // The window carries the items too, so their keys work while the menu
    // is closed, from any control.
    for (QAction *item : {m.Pesquisar1, m.OK1, m.Cancela1}) {
        item->setShortcutContext(Qt::WindowShortcut);
        window->addAction(item);
    }
    // The menu is also the context object of the connections below, so they end with it and cannot
    // open a deleted menu.
    QMenu *menu = m.PopupMenu1;
    for (QWidget *widget : {window, grid}) {
        // With this policy Qt emits the request signal instead of showing a menu of its own.
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            widget, &QWidget::customContextMenuRequested, menu,
            [menu, widget](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); });
    }
    return m;
}

LookupToolbar addLookupToolbar(QWidget *window, bool withLocaliza)
{
    // Zeroed so that B_Localiza is null when it is not asked for; callers test it for that.
    LookupToolbar t{};
    t.Panel_ToolBar = new ToolbarBand(window);
    const int width = ToolbarBand::ButtonWidth;
    t.B_OK = t.Panel_ToolBar->addButton(QStringLiteral("B_OK"), 1, QStringLiteral("&OK"), {});
    t.B_Cancela = t.Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), 1 + width,
                                             QStringLiteral("&Cancela"), {});
    // Buttons stand side by side from pixel 1. Were a button 60 wide, this slot would be at 121,
    // and B_Tabela at 181 with B_Localiza or at 129 without.
    int next = 1 + 2 * width;
    if (withLocaliza) {
        t.B_Localiza = t.Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), next,
                                                  QStringLiteral("&Localizar"),
                                                  QStringLiteral("Localiza um registro"));
        t.B_Localiza->setEnabled(false);
        next += width;
    } else {
        next += 8;
    }
    t.B_Tabela =
        t.Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), next, QStringLiteral("&Tabela"), {});
    t.B_Tabela->setVisible(false);
    // Only OK stands out in bold navy.
    for (ui::SpeedButton *button : {t.B_Cancela, t.B_Localiza, t.B_Tabela}) {
        // B_Localiza is null in a window built without it.
        if (!button)
            continue;
        button->setFont(windowFont());
        button->setPalette(window->palette());
    }
    return t;
}

// Calls the action directly instead of clicking the widget, so Qt's enabled check plays no part. A
// button without an action is passed over, but the pointer itself must not be null.
void runClick(ui::SpeedButton *button)
{
    if (button->OnClick)
        button->OnClick(button);
}

// Runs during an exception too. The query closes first so that the refresh finds no rows, and the
// model must still exist at this point.
CloseOnReturn::~CloseOnReturn()
{
    m_rows->dataSet()->query().close();
    m_rows->refresh();
}
