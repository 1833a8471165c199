#pragma once

#include "global_form5.h"

class QAction;
class QMenu;

namespace ui {
class SpeedButton;
}

// A window with a close button, Esc to close and Enter to move to the next
// control.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    ui::SpeedButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1; // Esc

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormKeyPress(QObject *Sender, QChar &Key) override;
    void FormDestroy(QObject *Sender) override;
    virtual void B_SairClick(QObject *Sender);
    virtual void Sair1Click(QObject *Sender);
};
