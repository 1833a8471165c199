/*
 * Runs a modal lookup over a statement the caller has already put in Query, and returns one column
 * of the confirmed row. Open does not open the query itself: FormShow does, after setting up the
 * search bar and binding the first pattern. Each later search binds the pattern again and reopens
 * the same statement. The confirmed row is copied to Results, so it can still be read once the
 * query is closed.
 */
#include "tf_pesquisaglobal.h"

#include "column_sort.h"
#include "lookup_controls.h"
#include "search_case.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {

constexpr int kClientWidth = 426;
constexpr int kClientHeight = 336;
constexpr int kSearchBarHeight = 62;
const std::string kWordSearch = "WordSearch";

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : DataGridLookup(parent, QStringLiteral("F_PesquisaGlobal"), false)
{
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 4, 110, 16);
    // The buttons share Panel1 as parent, which makes Qt keep them mutually exclusive.
    const auto radio = [this](const QString &name, const QString &caption, const QString &hint,
                              int left) {
        auto *button = new QRadioButton(caption, Panel1);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setGeometry(left, 20, 110, 17);
        return button;
    };
    RadioButton1 =
        radio(QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
              QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 8);
    // One mode is checked from the start; bindWordSearch also falls back to this one when neither
    // of the others is.
    RadioButton1->setChecked(true);
    RadioButton2 =
        radio(QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
              QStringLiteral("Considera o início do campo para executar a pesquisa"), 120);
    RadioButton3 =
        radio(QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
              QStringLiteral("Considera o final do campo para executar a pesquisa"), 232);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 39, 310, 21);
    B_Pesquisa = new ui::SpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setGeometry(326, 37, 90, 24);
    B_Pesquisa->OnClick = [this](QObject *sender) { B_PesquisaClick(sender); };

    addDBGrid1(QStringLiteral("&Pesquisar"), kSearchBarHeight);

    Pesquisar2 =
        addSearchTextMenu(Panel1, Word_Search, QStringLiteral("Pesquisar2"),
                          QStringLiteral("&Localizar"), [this] { Pesquisar2Click(Pesquisar2); })
            .item;

    // The size is set before centring, which depends on it.
    setClientSize(kClientWidth, kClientHeight);
    centreOnScreen();
}

erpdb::Variant TF_PesquisaGlobal::Open()
{
    // Declared ahead of the returns so that it covers both of them; the result is read before it
    // is destroyed.
    const CloseOnReturn closeQuery(DataSource1);
    layoutControls();
    if (exec() != QDialog::Accepted || !Query.active())
        return erpdb::Variant::null();
    goToCurrentRow();
    const erpdb::Variant result = Query.fields(ResultField - 1).asVariant();
    // Reached only after a confirmation, so a cancelled call keeps the earlier row.
    Results.clear();
    for (int i = 0; i < Query.fieldCount(); ++i)
        Results.push_back(Query.fields(i).asVariant());
    return result;
}

erpdb::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // Testing for less than 1 first keeps a negative index from turning into a huge unsigned one.
    // With three columns 1 to 3 are valid, and 4 throws with the zero-based 3 in its message.
    if (index < 1 || std::size_t(index) > Results.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index - 1) + ")");
    return Results[std::size_t(index - 1)];
}

void TF_PesquisaGlobal::FormShow(QObject *Sender)
{
    ui::Form::FormShow(Sender);
    Pesquisar1->setEnabled(WordSearch);
    // Each showing starts with an empty text, so the first pattern is "%%" in the default mode, or
    // "%" in the others.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    layoutControls();
    if (WordSearch) {
        Word_Search->setFocus();
        // Bound before reopen, since the statement then uses the parameter. Without word search
        // nothing is bound, as the statement need not have it.
        bindWordSearch();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject *)
{
    bindWordSearch();
    reopen();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject *)
{
    runClick(B_Pesquisa);
    DBGrid1->setFocus();
}

ui::SpeedButton *TF_PesquisaGlobal::searchButton() const
{
    return B_Pesquisa;
}

void TF_PesquisaGlobal::bindWordSearch()
{
    // "ana" becomes "ANA%", "%ANA" or "%ANA%". Only the value is converted here, so the caller's
    // statement has to compare it with upper-case text.
    const QString text = searchValue(Word_Search->text().trimmed(), SearchCase::Upper);
    const QString value = RadioButton2->isChecked()   ? text + u'%'
                          : RadioButton3->isChecked() ? u'%' + text
                                                      : u'%' + text + u'%';
    Query.paramByName(kWordSearch).setAsString(value.toStdString());
}

void TF_PesquisaGlobal::reopen()
{
    // Closed first so that the open runs the statement again with the value now bound.
    Query.close();
    DataSource1->dataSet()->open();
}
