/*
 * Gives a dialog window one way out behind two triggers: the button's handler closes the window,
 * and the Esc action, also in the context menu, clicks that button. A derived window that
 * overrides B_SairClick therefore changes both.
 */
#include "single_form5.h"

#include "platform/ui/event_dispatch.h"
#include "platform/ui/key_preview.h"
#include "platform/ui/speed_button.h"
#include "toolbar_band.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // CustomizeWindowHint drops the default title bar controls, so just the ones listed appear and
    // there is no maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedBorder(false);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);
    setKeyPreview(true);

    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), 1, QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // The window carries the action too, so its shortcut works while the
    // menu is closed.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this,
            [this] { ui::runHandler([this] { Sair1Click(Sair1); }); });
    // With this policy Qt emits the signal below; its position is relative to the window, while
    // popup() wants screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });
}

void TF_Single_Form5::FormCreate(QObject *Sender)
{
    TF_Global_Form5::FormCreate(Sender);
}

void TF_Single_Form5::FormShow(QObject *) {}

void TF_Single_Form5::FormDestroy(QObject *) {}

void TF_Single_Form5::FormKeyPress(QObject *, QChar &Key)
{
    // The rule decides from the focused widget and the key whether to call back; the focus moves
    // only through that callback.
    ui::applyEnterRule(QApplication::focusWidget(), Key, [this] { focusNextControl(); });
}

void TF_Single_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject *)
{
    // Clicking, rather than calling close(), keeps Esc without effect while the button is
    // disabled.
    B_Sair->click();
}
