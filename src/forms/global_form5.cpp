/*
 * Builds a fixed-border window from a toolbar band and a content area. The constructor only
 * creates the two; resizeEvent places them by hand whenever the size changes.
 */
#include "global_form5.h"

#include "toolbar_band.h"

#include <QCoreApplication>

namespace {
constexpr int kClientWidth = 398;
constexpr int kClientHeight = 210;
} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    QPalette face = palette();
    // The window takes the button colour as its background.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    face.setColor(QPalette::WindowText, Qt::white);
    setPalette(face);

    Panel_ToolBar = new ToolbarBand(this);
    Panel_Separator_1 = new QFrame(Panel_ToolBar->ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setGeometry(0, 0, 1, ToolbarBand::ButtonHeight);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ContentArea"));
    // Keeps the content area beneath controls that derived windows place directly on the window,
    // which it would otherwise cover.
    m_content->lower();

    resize(kClientWidth, kClientHeight);
    setFixedBorder(true);
}

void TF_Global_Form5::FormCreate(QObject *)
{
    // Handles pending events before creation goes on, so other handlers can run inside this call.
    QCoreApplication::processEvents();
}

void TF_Global_Form5::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // The band keeps its own height and the content area gets the rest.
    const int band = Panel_ToolBar->height();
    Panel_ToolBar->setGeometry(0, 0, width(), band);
    m_content->setGeometry(0, band, width(), height() - band);
}
