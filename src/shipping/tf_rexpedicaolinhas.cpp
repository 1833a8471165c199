/*
 * Loads the line list on each show and turns the selected grid rows into a comma-separated list of
 * codes. FormShow() reopens the inherited query, whose after-open hook refreshes the grid; the Ok
 * handler then moves that query's cursor through the sorted rows to read each code. Only Ok writes
 * to the opener's field, which has to exist until then.
 */
#include "tf_rexpedicaolinhas.h"

#include "platform/ui/data_grid.h"
#include "platform/ui/speed_button.h"

#include "db/query.h"

#include <QItemSelectionModel>
#include <QLineEdit>

#include <algorithm>

TF_RExpedicaoLinhas *F_RExpedicaoLinhas = nullptr;

TF_RExpedicaoLinhas::TF_RExpedicaoLinhas(QWidget *owner, QLineEdit *lineField)
    : TCF_RExpedicaoLinhas(owner), m_lineField(lineField)
{
    SpeedButton1->OnClick = [this](QObject *sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](QObject *sender) { SpeedButton2Click(sender); };
}

void TF_RExpedicaoLinhas::FormShow(QObject *Sender)
{
    TCF_RExpedicaoLinhas::FormShow(Sender);
    Q_Linhas->close();
    Q_Linhas->open();
}

void TF_RExpedicaoLinhas::SpeedButton1Click(QObject *)
{
    DBGrid1->selectAll();
}

void TF_RExpedicaoLinhas::SpeedButton2Click(QObject *)
{
    // The selection model lists rows in the order they were clicked; the
    // field takes them in the list's order.
    std::vector<int> rows;
    for (const QModelIndex &index : DBGrid1->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());

    QString codes;
    for (const int row : rows) {
        // Records count from 1, grid rows from 0.
        Q_Linhas->setRecNo(row + 1);
        if (!codes.isEmpty())
            codes += QLatin1Char(',');
        codes += QString::fromStdString(Q_Linhas->fieldByName("CODIGO_LINHA").asString());
    }
    // With nothing selected, the field is emptied.
    m_lineField->setText(codes);
    accept();
}
