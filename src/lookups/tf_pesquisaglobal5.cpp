/*
 * Runs a caller's SELECT in a modal window and hands back one field of the row the user confirms.
 * Open() loads and opens the statement, sets up the search bar for the style, records that style
 * in Tag for FormShow and then blocks in exec(). A search rewrites the statement of the same data
 * set and reopens it, so the value read after exec() comes from the last search. One window serves
 * many calls, so Open() and QueryAfterOpen() set both states of whatever they show or hide.
 */
#include "tf_pesquisaglobal5.h"

#include "lookup_controls.h"
#include "lookup_search.h"
#include "lookup_statement.h"
#include "search_result.h"

#include "forms/query_table_model.h"
#include "forms/toolbar_band.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

namespace {

constexpr int kClientWidth = 540;
constexpr int kClientHeight = 438;
constexpr int kLeft = 209;
constexpr int kTop = 128;
// The case buttons in the bar's second row end at 30 + 17 = 47, within this height.
constexpr int kSearchBarHeight = 54;

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : DataGridLookup(parent, QStringLiteral("F_PesquisaGlobal5"), true, searchOperators())
{
    ToolBar2 = Panel_ToolBar->ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    B_Localiza->OnClick = [this](QObject *sender) { B_LocalizaClick(sender); };

    ComboBox1->setGeometry(8, 4, 145, 21);
    ComboBox2->setGeometry(160, 4, 81, 21);
    Word_Search->setGeometry(248, 4, 196, 21);
    RadioMaiuscula->setGeometry(8, 30, 90, 17);
    RadioMinuscula->setGeometry(104, 30, 90, 17);
    RadioIdentico->setGeometry(200, 30, 90, 17);

    addDBGrid1(QStringLiteral("&Localizar"), kSearchBarHeight);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    addSearchMenu(Word_Search, QStringLiteral("Localizar"));

    move(kLeft, kTop);
    setClientSize(kClientWidth, kClientHeight);
}

erpdb::Variant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                        int DefaultOperator, pgStyle Style,
                                        const QString &OrderField)
{
    Query.close();
    DataSource1->dataSet()->setSqlLines(
        lookupStatement(QStringLiteral("pesquisa_global5"), SQL, OrderField));
    const CloseOnReturn closeQuery(DataSource1);
    openQuery();

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowid = -1;
        for (int i = 0; i < Query.fieldCount(); ++i) {
            const QString name = QString::fromStdString(Query.fields(i).fieldName());
            ComboBox1->addItem(name);
            if (name.toUpper() == QStringLiteral("ROWID"))
                rowid = i;
        }
        // DefaultField counts the statement's fields with ROWID included, so the entry is chosen
        // while the list is still complete. With ROWID, CODIGO, NOME and a DefaultField of 3,
        // index 2 is NOME; removing entry 0 moves the selection to index 1, still NOME. A default
        // that falls on ROWID itself ends as no choice instead of a neighbouring entry.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            const bool chosen = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(rowid);
            if (chosen)
                ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    layoutControls();

    const int result = exec();
    m_searchTextKeys->cancelSelection();
    if (result != QDialog::Accepted)
        return erpdb::Variant::null();
    // A search the database rejected left nothing to confirm.
    if (!Query.active())
        return erpdb::Variant::null();
    // Fields are read from the query's current record, so it must first follow the grid's row.
    // ResultField still counts ROWID, although the grid and the chooser leave it out.
    goToCurrentRow();
    return Query.fields(ResultField - 1).asVariant();
}

SearchPredicate TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor) const
{
    return searchPredicate(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject *)
{
    {
        ui::WaitCursor hourglass;
        putSearch(*DataSource1->dataSet(), ComboBox1->currentText(), ComboBox2->currentText(),
                  Word_Search->text(), searchCaseOf(RadioMaiuscula, RadioMinuscula));
        openQuery();
    }
    // Stands outside the block, so the wait cursor is gone before the window is confirmed.
    if (holdsExactlyOneRow(Query))
        runClick(B_OK);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    sortByField(DBGrid1->fieldName(column));
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    int firstShown = -1;
    for (int column = 0; column < DataSource1->columnCount(); ++column) {
        const bool rowid = DBGrid1->fieldName(column).toUpper() == QStringLiteral("ROWID");
        // Set for both outcomes, since a column hidden for one statement may hold an ordinary
        // field in the next.
        DBGrid1->setColumnHidden(column, rowid);
        if (!rowid && firstShown < 0)
            firstShown = column;
    }
    if (DataSource1->rowCount() > 0 && firstShown >= 0)
        DBGrid1->setCurrentIndex(DataSource1->index(0, firstShown));
}

void TF_PesquisaGlobal5::FormShow(QObject *Sender)
{
    ui::Form::FormShow(Sender);
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
        m_searchTextKeys->selectOnActivation();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::rowsOpened(QAbstractItemView *)
{
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::openQuery()
{
    DataSource1->dataSet()->open();
}
