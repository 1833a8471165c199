#pragma once

#include "forms/single_form5.h"

#include <QString>

#include <memory>

class QFrame;
class QTableView;
class QueryDataSource;
class QueryTableModel;

namespace erpdb {
class Query;
}

namespace rpt {
class Report;
}

namespace ui {
class GridColumnsModel;
class GridFooter;
class SpeedButton;
} // namespace ui

// The accounting inconsistencies that the database recorded for a rejected
// accounting operation, in a grid and as a printed list. Created by the
// error handler for one display and released afterwards.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens Q_Inconsistencia: a failing statement fails the creation.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QFrame *ToolButton1; // divider
    ui::SpeedButton *B_Imprime;
    std::unique_ptr<erpdb::Query> Q_Inconsistencia;
    QueryTableModel *DS_Inconsistencia;
    // Not a data-aware grid of the toolkit: Enter moves on from it.
    QTableView *cxGrid1;
    ui::GridColumnsModel *cxGrid1DBTableView1;
    ui::GridFooter *cxGrid1DBTableView1Footer;
    std::unique_ptr<QueryDataSource> Q_Relatorio;
    std::unique_ptr<rpt::Report> Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender);
    void RelatorioBeforePrint();

private:
    void updateFooter();
};
