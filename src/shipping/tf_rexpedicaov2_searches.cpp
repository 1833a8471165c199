// The shipping window's searches: the code rows' search buttons, F3 in
// their fields, and the product line picker.
#include "tf_rexpedicaov2.h"

#include "filter_rows.h"
#include "search_statements.h"
#include "tf_rexpedicaolinhas.h"

#include "forms/num_edit.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "platform/ui/speed_button.h"

#include "db/query.h"

using shipping::FilterRow;

namespace {

using Handler = void (TF_RExpedicaoV2::*)(QObject *);
using KeyHandler = void (TF_RExpedicaoV2::*)(QObject *, int &, Qt::KeyboardModifiers);

// One row of the dispatch table that joins a filter row to the member functions of its controls.
// bindSearchEvents copies these pointers into the controls' events, and searchCode calls exit
// again after a pick. A row with a code edit needs a non-null exit, since both places call it
// without a test.
struct RowHandlers {
    FilterRow row;
    // The null is never called: bindSearchEvents skips a row without a code edit before it reads
    // exit, and the line row's click opens its own picker instead of searchCode.
    Handler exit; // none for the line row
    KeyHandler keyDown;
    Handler click;
};

// clang-format off
const RowHandlers kHandlers[] = {
    {FilterRow::Regiao,   &TF_RExpedicaoV2::nEdit6Exit, &TF_RExpedicaoV2::nEdit6KeyDown,
     &TF_RExpedicaoV2::B_RegiaoClick},
    {FilterRow::Romaneio, &TF_RExpedicaoV2::nEdit1Exit, &TF_RExpedicaoV2::nEdit1KeyDown,
     &TF_RExpedicaoV2::B_RomaneioClick},
    {FilterRow::Pedido,   &TF_RExpedicaoV2::nEdit2Exit, &TF_RExpedicaoV2::nEdit2KyDown,
     &TF_RExpedicaoV2::B_PedidoClick},
    {FilterRow::Agente,   &TF_RExpedicaoV2::nEdit5Exit, &TF_RExpedicaoV2::nEdit5KeyDown,
     &TF_RExpedicaoV2::B_AgenteClick},
    {FilterRow::Cliente,  &TF_RExpedicaoV2::nEdit4Exit, &TF_RExpedicaoV2::nEdit4KeyDown,
     &TF_RExpedicaoV2::B_ClienteClick},
    {FilterRow::Produto,  &TF_RExpedicaoV2::nEdit3Exit, &TF_RExpedicaoV2::nEdit3KeyDown,
     &TF_RExpedicaoV2::B_ProdutoClick},
    {FilterRow::Linhas,   nullptr,                      &TF_RExpedicaoV2::sEdit1KeyDown,
     &TF_RExpedicaoV2::B_LinhasClick},
    {FilterRow::Op,       &TF_RExpedicaoV2::nEdit7Exit, &TF_RExpedicaoV2::nEdit7KeyDown,
     &TF_RExpedicaoV2::b_OpClick},
};
// clang-format on

// The named handlers of a row; none for a row the host knows no names for.
const RowHandlers *handlersOf(FilterRow row)
{
    // The first match wins, so a second entry for the same row would have no effect.
    for (const RowHandlers &handlers : kHandlers)
        if (handlers.row == row)
            return &handlers;
    // Null is an ordinary answer: callers then use the general functions with the row itself.
    return nullptr;
}

} // namespace

void TF_RExpedicaoV2::bindSearchEvents()
{
    // Button and code edit are tested separately, because a row may have one without the other.
    for (const shipping::FilterRowControls &row : filterRows()) {
        const RowHandlers *named = handlersOf(row.row);
        // Copied so that the lambdas hold the value and not a reference to the loop's row.
        const FilterRow filter = row.row;
        if (row.search) {
            if (named)
                row.search->OnClick = [this, click = named->click](QObject *sender) {
                    (this->*click)(sender);
                };
            else
                row.search->OnClick = [this, filter](QObject *) { searchCode(filter); };
        }
        // The line field is a plain edit: its keys come through eventFilter.
        if (!row.code)
            continue;
        // Both branches end in the same work: nEdit1Exit, for example, only calls describeCode
        // with Romaneio.
        if (named) {
            row.code->OnExit = [this, exit = named->exit](QObject *sender) {
                (this->*exit)(sender);
            };
            row.code->OnKeyDown = [this, keyDown = named->keyDown](QObject *sender, int &Key,
                                                                   Qt::KeyboardModifiers Shift) {
                (this->*keyDown)(sender, Key, Shift);
            };
        } else {
            row.code->OnExit = [this, filter](QObject *) { describeCode(filter); };
            row.code->OnKeyDown = [this, filter](QObject *, int &Key, Qt::KeyboardModifiers) {
                searchKey(filter, Key);
            };
        }
    }
}

// Takes the key by value, so the handlers' Key reference stays unchanged even for F3. Modifiers
// don't reach this function, so Shift+F3 acts like F3.
void TF_RExpedicaoV2::searchKey(FilterRow row, int Key)
{
    if (Key == Qt::Key_F3)
        clickSearch(row);
}

int TF_RExpedicaoV2::visualizarRegioes() const
{
    // The active test comes first, so eof is asked only of an open query.
    if (!Q_Permissao->active() || Q_Permissao->eof())
        return 0;
    return static_cast<int>(Q_Permissao->fieldByName("VISUALIZAR_REGIOES").asInteger());
}

// Needs a row with a code edit, because controls.code is used without a null test.
void TF_RExpedicaoV2::searchCode(FilterRow row)
{
    // The worker thread owns the connection during a run's opening, and the search would use it
    // too.
    if (opening())
        return;
    const shipping::FilterRowControls &controls = filterRows()[row];
    // Runs before the company check, so the focus has already moved when that check ends the
    // action.
    if (shipping::filterRowInfo(row).search.focusesCodeFirst)
        controls.code->setFocus();
    if (shipping::searchNeedsCompany(row))
        requireChosenCompany();
    // Built anew for each search, so the statement follows the filters and the mode as they stand
    // now.
    const shipping::SearchCall call = shipping::searchCall(row, filterState(), visualizarRegioes());
    const erpdb::Variant picked = F_PesquisaGlobal5->Open(
        call.sql, 1, call.defaultField, call.defaultOperator, pgWordSearch, QString());
    // Leaving before setValue keeps the old code and its description together after a cancel.
    if (picked.isNull() || picked.isEmpty())
        return;
    controls.code->setValue(picked.toDouble());
    // Runs the row's exit handler directly, so the description matches the new code without
    // waiting for the user to leave the field.
    if (const RowHandlers *named = handlersOf(row))
        (this->*named->exit)(controls.code);
    else
        describeCode(row);
}

// The edit numbers don't follow the table's order: 6 is Regiao, 1 Romaneio, 2 Pedido, 5 Agente, 4
// Cliente, 3 Produto and 7 Op. The key handlers use the same pairing.
void TF_RExpedicaoV2::nEdit6Exit(QObject *)
{
    describeCode(FilterRow::Regiao);
}

void TF_RExpedicaoV2::nEdit1Exit(QObject *)
{
    describeCode(FilterRow::Romaneio);
}

void TF_RExpedicaoV2::nEdit2Exit(QObject *)
{
    describeCode(FilterRow::Pedido);
}

void TF_RExpedicaoV2::nEdit5Exit(QObject *)
{
    describeCode(FilterRow::Agente);
}

void TF_RExpedicaoV2::nEdit4Exit(QObject *)
{
    describeCode(FilterRow::Cliente);
}

void TF_RExpedicaoV2::nEdit3Exit(QObject *)
{
    describeCode(FilterRow::Produto);
}

void TF_RExpedicaoV2::nEdit7Exit(QObject *)
{
    describeCode(FilterRow::Op);
}

void TF_RExpedicaoV2::nEdit1KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Romaneio, Key);
}

// The table and the header use this exact spelling, so a rename has to change all three places.
void TF_RExpedicaoV2::nEdit2KyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Pedido, Key);
}

void TF_RExpedicaoV2::nEdit3KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Produto, Key);
}

void TF_RExpedicaoV2::nEdit4KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Cliente, Key);
}

void TF_RExpedicaoV2::nEdit5KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Agente, Key);
}

void TF_RExpedicaoV2::nEdit6KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Regiao, Key);
}

void TF_RExpedicaoV2::nEdit7KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Op, Key);
}

// Bound by no event in bindSearchEvents, as the line row has no code edit there.
void TF_RExpedicaoV2::sEdit1KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    searchKey(FilterRow::Linhas, Key);
}

void TF_RExpedicaoV2::B_RegiaoClick(QObject *)
{
    searchCode(FilterRow::Regiao);
}

void TF_RExpedicaoV2::B_RomaneioClick(QObject *)
{
    searchCode(FilterRow::Romaneio);
}

void TF_RExpedicaoV2::B_PedidoClick(QObject *)
{
    searchCode(FilterRow::Pedido);
}

void TF_RExpedicaoV2::B_AgenteClick(QObject *)
{
    searchCode(FilterRow::Agente);
}

void TF_RExpedicaoV2::B_ClienteClick(QObject *)
{
    searchCode(FilterRow::Cliente);
}

void TF_RExpedicaoV2::B_ProdutoClick(QObject *)
{
    searchCode(FilterRow::Produto);
}

void TF_RExpedicaoV2::b_OpClick(QObject *)
{
    searchCode(FilterRow::Op);
}

// Unlike the code rows, nothing is read back after the dialog: the picker receives sEdit1 and
// writes to it itself.
void TF_RExpedicaoV2::B_LinhasClick(QObject *)
{
    if (opening())
        return;
    // The global is set before the picker is created and shown, so it is valid for the whole time
    // the dialog runs.
    F_RExpedicaoLinhas = new TF_RExpedicaoLinhas(this, sEdit1);
    // Released however the picker closes, an error in its showing included.
    const ui::FormPtr<TF_RExpedicaoLinhas> picker(F_RExpedicaoLinhas);
    // Declared after picker, so it is destroyed first: the global is null before the form is
    // released, also when an exception leaves the function.
    struct ForgetGlobal {
        ~ForgetGlobal() { F_RExpedicaoLinhas = nullptr; }
    } forget;
    picker->ensureCreated();
    picker->exec();
}
