#include "lookup_controls.h"

#include "lookup_search.h"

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
    QMenu *menu = m.PopupMenu1;
    for (QWidget *widget : {window, grid}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            widget, &QWidget::customContextMenuRequested, menu,
            [menu, widget](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); });
    }
    return m;
}
