/*
 * Runs a modal lookup over any statement the caller passes, wrapped so that a search on one of its
 * columns and a sort can be added. Open sets the statement, opens it, fills the column chooser
 * from the result's fields and then blocks in exec. While the window is up, a search or a title
 * click rewrites the statement's lines and opens it again. After a confirmation the answer is read
 * from the grid's current row, while the query is still open.
 */
#include "tf_pesquisaglobal2.h"

#include "lookup_controls.h"
#include "lookup_search.h"
#include "lookup_statement.h"
#include "search_predicate.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

namespace {

constexpr int kClientWidth = 705;
constexpr int kClientHeight = 440;
constexpr int kSearchBarHeight = 51;

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : DataGridLookup(parent, QStringLiteral("F_PesquisaGlobal2"), false, containingFirstOperators())
{
    ComboBox1->setGeometry(8, 4, 180, 21);
    ComboBox2->setGeometry(194, 4, 81, 21);
    Word_Search->setGeometry(281, 4, 300, 21);
    RadioMaiuscula->setGeometry(8, 29, 90, 17);
    RadioMinuscula->setGeometry(104, 29, 90, 17);
    RadioIdentico->setGeometry(200, 29, 90, 17);
    B_Pesquisa = new ui::SpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setGeometry(590, 24, 90, 24);
    B_Pesquisa->OnClick = [this](QObject *sender) { B_PesquisaClick(sender); };

    addDBGrid1(QStringLiteral("&Pesquisar"), kSearchBarHeight);
    // The window itself filters the grid's events, to take Enter before the shortcuts do.
    DBGrid1->installEventFilter(this);
    // The search bar's menu.
    addSearchMenu(Panel1, QStringLiteral("&Localizar"));

    setClientSize(kClientWidth, kClientHeight);
    centreOnScreen();
}

erpdb::Variant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField,
                                        int DefaultOperator, pgStyle Style)
{
    Query.close();
    // The empty order field leaves out the ORDER BY entry; a title click can sort later.
    DataSource1->dataSet()->setSqlLines(
        lookupStatement(QStringLiteral("pesquisa_global5"), SQL, {}));
    // Stands before the open so that it covers every way out, including an exception from the
    // open.
    const CloseOnReturn closeQuery(DataSource1);
    DataSource1->dataSet()->open();

    const bool wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        // The fields are known only once the query is open, and the last call's names must not
        // remain.
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.fields(i).fieldName()));
        // Both defaults count from 1. DefaultOperator 1 is "Contendo" and 2 is "Iniciado",
        // following containingFirstOperators; a 0 leaves nothing chosen.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    layoutControls();

    const int result = exec();
    // The request made in FormShow may not have been used yet; dropping it keeps it from acting
    // after this call.
    m_searchTextKeys->cancelSelection();
    // A search the database rejected left nothing to confirm.
    if (result != QDialog::Accepted || !Query.active())
        return erpdb::Variant::null();
    // The grid's current row and the query's record can differ, so they are matched before the
    // column is read.
    goToCurrentRow();
    return Query.fields(ResultField - 1).asVariant();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *)
{
    ui::WaitCursor hourglass;
    // putSearch leaves the query closed, so the open has to follow. The new condition replaces the
    // previous one rather than narrowing it.
    putSearch(*DataSource1->dataSet(), ComboBox1->currentText(), ComboBox2->currentText(),
              Word_Search->text(), searchCaseOf(RadioMaiuscula, RadioMinuscula));
    DataSource1->dataSet()->open();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    sortByField(DBGrid1->fieldName(column));
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        runClick(B_OK);
}

void TF_PesquisaGlobal2::FormShow(QObject *Sender)
{
    ui::Form::FormShow(Sender);
    // isHidden reports what Open chose for the bar, whether or not the window is on screen yet.
    if (!Panel1->isHidden()) {
        Word_Search->setFocus();
        m_searchTextKeys->selectOnActivation();
    }
}

bool TF_PesquisaGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid is its own key: it reaches DBGrid1KeyDown rather
    // than the window's OK1.
    if (watched == DBGrid1
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && isEnterKey(static_cast<QKeyEvent *>(event))) {
        // Claims the key at ShortcutOverride, and the press that follows runs the handler, so one
        // press confirms once.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            ui::runHandler(
                [&] { DBGrid1KeyDown(DBGrid1, static_cast<QKeyEvent *>(event)->key()); });
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Makes Pesquisar1 click the search bar's button, as this window has no B_Localiza.
ui::SpeedButton *TF_PesquisaGlobal2::searchButton() const
{
    return B_Pesquisa;
}
