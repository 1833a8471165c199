#pragma once

#include "filter_state.h"
#include "run_assembly.h"
#include "tcf_rexpedicao.h"

#include <QString>

#include <memory>
#include <optional>

namespace erpdb {
class Query;
}

namespace rpt {
class Report;
}

namespace shipping {
class OpeningWorker;
class ShippingLayouts;
class ShippingRun;
} // namespace shipping

class CursorDataSource;

// The shipping report window ("Relatório de Expedição"): the company and
// its order-entry filter mode (by sales region or by sales team), the
// filter rows enabled by their check boxes, the code checks that describe
// a typed code, the report type and title; "Visualiza" and "Imprime" run the
// report to the preview window or the printer.
class TF_RExpedicaoV2 : public TCF_RExpedicao {
    Q_OBJECT
public:
    explicit TF_RExpedicaoV2(QWidget *parent = nullptr);
    ~TF_RExpedicaoV2() override;

    std::unique_ptr<erpdb::Query> Q_Empresa;
    std::unique_ptr<erpdb::Query> Q_Permissao;
    // The detail of the last run, read forward by the report; released when
    // the window closes.
    std::unique_ptr<erpdb::Query> Q_Expedicao;
    // The statement of the last run's slaughter lots, for the reports'
    // subreports, which read it forward when their band prints.
    std::unique_ptr<erpdb::Query> Q_ResumoAbate;

    // The chosen company's order-entry filter parameter: "R" region mode,
    // anything else team mode.
    QString Filtro_Digitacao_Pedido;
    // The base text and the report of the next run.
    QString TextoSQL;
    rpt::Report *Report = nullptr;

    void FormShow(QObject *Sender) override;
    void FormClose(QObject *Sender);
    // The run of both print buttons: B_Imprime prints, any other Sender
    // previews.
    void B_ImprimeClick(QObject *Sender) override;
    // The text of the wait window while the run's first statements run.
    static QString waitText();
    // True while the run's first statements run on a worker thread, which
    // owns the connection meanwhile: nothing of the window may use it.
    bool opening() const { return m_opening != nullptr; }
    // Gives the detail's weight its display format.
    void Q_ExpedicaoAfterOpen(CursorDataSource &DataSet);
    // Builds Q_ResumoAbate's statement for the run's filters (opened with
    // the detail's).
    void AbreResumoAbate();

    // Brings every filter row's controls in line with its check box; an
    // unticked row loses its code and description or its text (dates stay).
    void HabilitaFiltros();
    // Loads the filter mode of a company and recaptions the region row.
    void CarregaFiltroDigitacaoPedido(double codigo_empresa);

    // Every check box but cbOp, cbAgente and cbRegiao.
    void cbRomaneioClick(QObject *Sender);
    void cbAgenteClick(QObject *Sender);
    void cbRegiaoClick(QObject *Sender);
    // A production-order filter always runs analytically.
    void cbOpClick(QObject *Sender);
    void DBLookupComboBox1CloseUp(QObject *Sender);
    void cxRadioGroup1PropertiesChange(QObject *Sender);
    // Chooses TextoSQL and Report by report type, filter mode and
    // traceability; a synthetic choice drops the box filter.
    void rgTipoImpressaoNovoClick(QObject *Sender);

    // The code rows' handlers, bound to their controls; each forwards to
    // describeCode, the F3 rule or searchCode for its row.
    void nEdit6Exit(QObject *Sender);
    void nEdit1Exit(QObject *Sender);
    void nEdit2Exit(QObject *Sender);
    void nEdit5Exit(QObject *Sender);
    void nEdit4Exit(QObject *Sender);
    void nEdit3Exit(QObject *Sender);
    void nEdit7Exit(QObject *Sender);
    void nEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit2KyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit3KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit4KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit5KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit6KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void nEdit7KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void sEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_RegiaoClick(QObject *Sender);
    void B_RomaneioClick(QObject *Sender);
    void B_PedidoClick(QObject *Sender);
    void B_AgenteClick(QObject *Sender);
    void B_ClienteClick(QObject *Sender);
    void B_ProdutoClick(QObject *Sender);
    void b_OpClick(QObject *Sender);
    // Opens the product line picker; "&Ok" there fills sEdit1.
    void B_LinhasClick(QObject *Sender);

    // A code row's search: the lookup with the row's statement for the
    // current mode; a pick becomes the edit's value and is described, a
    // cancel changes nothing.
    void searchCode(shipping::FilterRow row);

    // The exit of a code edit: shows what the typed code stands for in the
    // row's description label (empty when the code does not exist).
    void describeCode(shipping::FilterRow row);

    // The chosen company's code; none when the list shows no choice.
    std::optional<double> chosenCompany() const;
    // Ends the action with "Selecione uma empresa." when no company is
    // chosen; a preview, a print and a search must not run without one.
    void requireChosenCompany() const;

    // Everything a run reads from the window.
    shipping::FilterState filterState() const;

    // The two reports, ppAnalitico and ppSintetico, with their handlers.
    shipping::ShippingLayouts &layouts() const { return *m_layouts; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindEvents();
    void fillCompanyList();
    void moveCompanyCursor(int index);
    void clickSearch(shipping::FilterRow row);
    // Binds the code rows' edits and search buttons to their handlers.
    void bindSearchEvents();
    // F3 in a row's field clicks the row's search; other keys pass on.
    void searchKey(shipping::FilterRow row, int Key);
    // The user's VISUALIZAR_REGIOES; 0 without an employee row.
    int visualizarRegioes() const;

    // The run of the detail and summary queries, made again after the
    // window's close released the detail.
    shipping::ShippingRun &run();
    enum class Opening { Rows, NoRows, Stopped };
    // The detail's and the summary's statements run and their first rows
    // read on a worker thread, while this thread keeps its event loop under
    // the wait window (see ui::BackgroundWait); Stopped when the user
    // cancelled or the window closed meanwhile (or was destroyed: nothing of
    // it may be touched then).
    Opening openRun();
    // Ends a run started while the worker owns the connection (only code
    // can: the wait holds the user's input back). The other handlers that
    // reach the database return at once while opening().
    void requireConnectionFree() const;
    // Cancels the worker's statement and waits for the worker to end.
    void stopOpening();
    void stopRun(const shipping::CheckFailure &failure);
    void showPreview(rpt::Report &report);

    std::unique_ptr<shipping::ShippingLayouts> m_layouts;
    std::unique_ptr<shipping::ShippingRun> m_run;
    shipping::RunPlan m_plan;
    // The worker of the opening while it runs (a local of openRun()).
    shipping::OpeningWorker *m_opening = nullptr;
};
