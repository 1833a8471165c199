#pragma once

#include "tcf_rexpedicaolinhas.h"

class QLineEdit;

// The product line picker: every product line by description; "&Ok" writes
// the selected lines' codes, in the list's order and joined by ",", into the
// opener's line field and closes. Closing any other way changes nothing.
// The picker never reads the field, so it always starts with no selection.
class TF_RExpedicaoLinhas : public TCF_RExpedicaoLinhas {
    Q_OBJECT
public:
    TF_RExpedicaoLinhas(QWidget *owner, QLineEdit *lineField);

    void FormShow(QObject *Sender) override;
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);

private:
    QLineEdit *m_lineField;
};

// The picker while the shipping window shows it; none otherwise.
extern TF_RExpedicaoLinhas *F_RExpedicaoLinhas;
