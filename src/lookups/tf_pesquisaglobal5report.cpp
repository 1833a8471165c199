/*
 * Lets the user search a caller's SELECT and returns the chosen values as texts, from one row or
 * from the ticked ones. Open() reads parametrosPesquisa, opens the statement, binds its fields to
 * the grid's fixed columns and blocks in exec(); FormShow runs a first search, and chosenValues()
 * collects from the rows of the last one. Rows pass from Query through DataSource1, the tick model
 * and the sorting model to the grid, so a grid row must be mapped back before it names a record.
 * The parameters must be filled before each Open(), which leaves them reset.
 */
#include "tf_pesquisaglobal5report.h"

#include "lookup_controls.h"
#include "lookup_search.h"
#include "lookup_statement.h"
#include "search_predicate.h"
#include "search_result.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/grid_columns.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <stdexcept>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr int kClientWidth = 526;
constexpr int kClientHeight = 380;
constexpr int kSearchBarHeight = 57;
constexpr int kTickBarHeight = 25;
// The last designed column a data field may take.
constexpr int kLastDataColumn = 9;
// The first data column is never narrower than this, however sized.
constexpr int kFirstDataMinWidth = 50;
constexpr int kFirstDataColumn = 1;

const QString kSelField = QStringLiteral("SEL");
const QString kTicked = QStringLiteral("1");

// A null SEL gives an empty text and so counts as unticked.
bool ticked(const QVariant &value)
{
    return value.toString() == kTicked;
}

} // namespace

// The designed columns, whose first one shows SEL as a check box in
// multi-pick mode. A tick edits the fetched row only.
class TickColumnsModel : public ui::GridColumnsModel {
public:
    TickColumnsModel(QueryTableModel *rows, QObject *parent)
        : ui::GridColumnsModel(std::vector<ui::GridColumn>(TF_PesquisaGlobal5Report::ColumnCount),
                               parent),
          m_rows(rows)
    {
        setSourceModel(rows);
    }

    bool ticking = false;

    // The tick cell is checkable but not editable: a click toggles the box through setData() with
    // CheckStateRole, and no text editor opens.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (isTickCell(index))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    // A tick cell shows only its box: the text role falls to the empty default, so no 0 or 1
    // appears beside it. EditRole still gives the raw value, because the display order sorts by
    // that role.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!isTickCell(index))
            return ui::GridColumnsModel::data(index, role);
        const QVariant value = ui::GridColumnsModel::data(index, Qt::EditRole);
        switch (role) {
        case Qt::CheckStateRole: return ticked(value) ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole: return value;
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!isTickCell(index) || role != Qt::CheckStateRole)
            return false;
        // Stays false when setTick() throws, so the view is told of success only after the value
        // was written.
        bool done = false;
        ui::runHandler([&] {
            setTick(index.row(), value.toInt() == Qt::Checked ? 1.0 : 0.0);
            done = true;
        });
        return done;
    }

    // The row is one of this model, not of the sorted grid. Column 0 leads to SEL only in
    // multi-pick mode, where bindColumns() puts the statement's first field there.
    void setTick(int row, const erpdb::Variant &value)
    {
        const QModelIndex source = mapToSource(index(row, 0));
        m_rows->setFieldValue(source.row(), source.column(), value);
    }

private:
    bool isTickCell(const QModelIndex &index) const
    {
        return ticking && index.isValid()
               && index.column() == TF_PesquisaGlobal5Report::grdColunSelecionado
               && mapToSource(index).isValid();
    }

    QueryTableModel *m_rows;
};

namespace {

class CellColours : public QStyledItemDelegate {
public:
    explicit CellColours(TF_PesquisaGlobal5Report *form) : QStyledItemDelegate(form), m_form(form)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        m_form->cxGrid1DBTableView1CustomDrawCell(*option, index);
    }

private:
    TF_PesquisaGlobal5Report *m_form;
};

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : ColumnSearchLookup(parent, QStringLiteral("F_PesquisaGlobal5Report"), true, searchOperators())
{
    B_Localiza->OnClick = [this](QObject *sender) { B_LocalizaClick(sender); };

    ComboBox1->setGeometry(8, 4, 120, 21);
    ComboBox2->setGeometry(134, 4, 81, 21);
    Word_Search->setGeometry(221, 4, 180, 21);
    RadioMaiuscula->setGeometry(414, 2, 100, 17);
    RadioMinuscula->setGeometry(414, 19, 100, 17);
    RadioIdentico->setGeometry(414, 36, 100, 17);

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    pnlAtivo->setGeometry(8, 30, 393, 21);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(0, 2, 80, 17);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(90, 2, 80, 17);
    // Only the user's clicks search; FormShow sets the boxes silently.
    connect(chkAtivos, &QCheckBox::clicked, this,
            [this] { ui::runHandler([this] { chkAtivosClick(chkAtivos); }); });
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { ui::runHandler([this] { chkInativosClick(chkInativos); }); });

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    const auto tickButton = [this](const QString &name, int left, const QString &glyph,
                                   const QString &hint,
                                   void (TF_PesquisaGlobal5Report::*handler)(QObject *)) {
        auto *button = new ui::SpeedButton(pnlMultiplasSelecao);
        button->setObjectName(name);
        button->setGeometry(left, 1, 23, 23);
        button->setText(glyph);
        button->setToolTip(hint);
        button->OnClick = [this, handler](QObject *sender) { (this->*handler)(sender); };
        return button;
    };
    b_SelecionarTodos = tickButton(QStringLiteral("b_SelecionarTodos"), 2, QStringLiteral("☑"),
                                   QStringLiteral("Selecionar Todos"),
                                   &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    b_DesmarcarTodos = tickButton(QStringLiteral("b_DesmarcarTodos"), 27, QStringLiteral("☐"),
                                  QStringLiteral("Desmarcar Todos"),
                                  &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    b_InverterSelecao = tickButton(QStringLiteral("b_InverterSelecao"), 52, QStringLiteral("⇄"),
                                   QStringLiteral("Inverter Seleção"),
                                   &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);

    // Keeps edits in the fetched rows, which lets a tick be written to SEL like any field value
    // without updating the database.
    Query.setCachedUpdates(true);
    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    cxGrid1DBTableView1 = new TickColumnsModel(DataSource1, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The grid's own header sorting orders the fetched rows.
    m_displayOrder = new QSortFilterProxyModel(this);
    m_displayOrder->setSortRole(Qt::EditRole);
    m_displayOrder->setSourceModel(cxGrid1DBTableView1);

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_displayOrder);
    cxGrid1->setItemDelegate(new CellColours(this));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // setSortingEnabled() sorts at once by the section the indicator names. With -1 there is none,
    // so the rows keep the order of the statement.
    cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->setSortingEnabled(true);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 4);
    cxGrid1->verticalHeader()->hide();
    connect(m_displayOrder, &QAbstractItemModel::modelReset, this, [this] { arrangeColumns(); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runHandler([this] { cxGrid1DBTableView1DblClick(cxGrid1); }); });

    addContextMenu(cxGrid1, QStringLiteral("&Localizar"));
    addSearchMenu(Word_Search, QStringLiteral("Localizar"));
    placeRows(cxGrid1, kSearchBarHeight, pnlMultiplasSelecao, kTickBarHeight);

    setClientSize(kClientWidth, kClientHeight);
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    // The grid and its models read Query, which goes before the children.
    delete cxGrid1;
    // From the view down, each object goes before the model it reads. Deleting a child also takes
    // it off its parent's list, so the form does not delete it again.
    delete m_displayOrder;
    delete cxGrid1DBTableView1;
    delete DataSource1;
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Declared ahead of the try so that it outlives the collecting: the query is still open while
    // chosenValues() reads it, and the guard ends on every way out.
    const CloseOnReturn closeQuery(DataSource1);
    std::unique_ptr<QStringList> chosen;
    // Failures end the call without a word: the caller gets no list. A
    // failure while collecting gives none either, rather than part of the
    // choice looking like the user's.
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1DBTableView1->ticking = multi;
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        AbrirConsultaBase();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        bindColumns();
        // Must follow bindColumns(), which fills the chooser and takes out SEL and the flag. The
        // default therefore counts data columns: with SEL, CODIGO, NOME, ATIVO and a DefaultField
        // of 2, index 1 is NOME.
        ComboBox1->setCurrentIndex(int(p.DefaultField.toInt()) - 1);
        ComboBox2->setCurrentIndex(int(p.DefaultOperator.toInt()) - 1);
        cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // A sort the user chose in an earlier call must not carry over; column -1 brings back the
        // query's own order.
        m_displayOrder->sort(-1);
        layoutControls();

        Tag = 1;
        const int result = exec();
        m_searchTextKeys->cancelSelection();
        if (result != QDialog::Accepted)
            return nullptr;
        chosen = chosenValues();
    } catch (...) {
        LimparParametros();
        return nullptr;
    }
    LimparParametros();
    return chosen;
}

// In multi-pick mode field i sits in column i, so SEL lands in column 0; in single-pick mode it
// sits in column i + 1 and column 0 stays unbound. The flag is also bound to the hidden column
// grdAtivo, so the colouring finds it at a fixed place however many fields the statement has.
void TF_PesquisaGlobal5Report::bindColumns()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    const QString &flagName = parametrosPesquisa.nomeCampoAtivo;
    std::vector<ui::GridColumn> columns(ColumnCount);
    if (!flagName.isEmpty())
        columns[grdAtivo] = {flagName, flagName, 0};
    ComboBox1->clear();
    int flagEntry = -1;
    int selEntry = -1;
    for (int i = 0; i < Query.fieldCount(); ++i) {
        const QString name = QString::fromStdString(Query.fields(i).fieldName());
        ComboBox1->addItem(name);
        if (name.toUpper() == flagName)
            flagEntry = i;
        if (multi && name.toUpper() == kSelField)
            selEntry = i;
        const int column = multi ? i : i + 1;
        // A statement with too many fields is refused: 11 fit in multi-pick mode, 10 in
        // single-pick mode. The exception ends in Open(), which then returns no list.
        if (column >= ColumnCount)
            throw std::out_of_range("List index out of bounds (" + std::to_string(column) + ")");
        columns[std::size_t(column)] = {name, name, 0};
    }
    if (flagEntry >= 0)
        ComboBox1->removeItem(flagEntry);
    // Taken after the flag has left the chooser but before SEL does. For SEL, CODIGO, NOME, ATIVO
    // n is 3 and columns 1 and 2 are shown; without SEL n is 2, firstHidden is 3 and the same two
    // are shown. The cut is made by position, so the flag has to be the statement's last field.
    const int n = ComboBox1->count();
    const int firstHidden = multi ? n : n + 1;
    for (int column = 0; column < ColumnCount; ++column)
        m_columnShown[column] = column > 0 && column < firstHidden && column <= kLastDataColumn;
    m_columnShown[grdColunSelecionado] = multi;
    if (multi)
        columns[grdColunSelecionado].caption.clear();
    // In multi-pick mode SEL is one of these three, so at most two data columns stretch to fill
    // the grid.
    m_autoWidth = n <= 3;
    // This index was counted before the flag was removed and still holds because SEL comes ahead
    // of the flag.
    if (selEntry >= 0)
        ComboBox1->removeItem(selEntry);
    cxGrid1DBTableView1->setColumns(std::move(columns));
    arrangeColumns();
}

// Runs again after each model reset, from what bindColumns() stored in m_columnShown and
// m_autoWidth. Few columns share the grid's width; more are sized to their contents and can be
// dragged.
void TF_PesquisaGlobal5Report::arrangeColumns()
{
    QHeaderView *header = cxGrid1->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < ColumnCount && column < header->count(); ++column) {
        cxGrid1->setColumnHidden(column, !m_columnShown[column]);
        if (column == grdColunSelecionado) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, 41);
        } else {
            header->setSectionResizeMode(column, m_autoWidth ? QHeaderView::Stretch
                                                             : QHeaderView::Interactive);
        }
    }
    if (!m_autoWidth)
        for (int column = 1; column < ColumnCount; ++column)
            if (m_columnShown[column])
                cxGrid1->resizeColumnToContents(column);
    if (header->sectionSize(kFirstDataColumn) < kFirstDataMinWidth)
        header->resizeSection(kFirstDataColumn, kFirstDataMinWidth);
    // Connected once, although this method runs many times. The correction raises the same signal
    // again, but with a size of 50, which is no longer below the minimum, so it ends there: a drag
    // to 30 comes back as 50.
    if (!m_minWidthKept) {
        m_minWidthKept = true;
        connect(header, &QHeaderView::sectionResized, this, [header](int column, int, int size) {
            if (column == kFirstDataColumn && size < kFirstDataMinWidth)
                header->resizeSection(column, kFirstDataMinWidth);
        });
    }
    // Column 1 is the first data column; column 0 is hidden in single-pick mode. A current row
    // that is still valid is left alone.
    if (cxGrid1->model()->rowCount() > 0 && !cxGrid1->currentIndex().isValid())
        cxGrid1->setCurrentIndex(m_displayOrder->index(0, 1));
}

void TF_PesquisaGlobal5Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// Puts back the caller's statement without the previous search's conditions, so searches replace
// one another instead of adding up. No order field is passed, which search() relies on when it
// appends the flag condition.
void TF_PesquisaGlobal5Report::AbrirConsultaBase()
{
    Query.close();
    DataSource1->dataSet()->setSqlLines(
        lookupStatement(QStringLiteral("pesquisa_global5_report"), parametrosPesquisa.Sql, {}));
    DataSource1->dataSet()->open();
}

void TF_PesquisaGlobal5Report::FormCreate(QObject *Sender)
{
    ui::Form::FormCreate(Sender);
    LimparParametros();
}

void TF_PesquisaGlobal5Report::FormShow(QObject *Sender)
{
    ui::Form::FormShow(Sender);
    Word_Search->setFocus();
    Word_Search->selectAll();
    m_searchTextKeys->selectOnActivation();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // Comes after the boxes are reset, so a statement with a flag column starts on active rows
    // only, replacing the unfiltered rows Open() fetched to learn the fields.
    search(false);
}

// An accepted result keeps the parameters, because chosenValues() still needs ResultField and the
// mode after exec() returns; Open() resets them afterwards.
void TF_PesquisaGlobal5Report::done(int result)
{
    if (result != QDialog::Accepted)
        LimparParametros();
    ui::Form::done(result);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject *)
{
    search(true);
}

void TF_PesquisaGlobal5Report::search(bool confirmOneRow)
{
    // Refused before the query is touched, so the present rows stay. isHidden() tells the panel's
    // own setting, whereas isVisible() would also depend on the window being on screen.
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showInformation(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    AbrirConsultaBase();
    {
        ui::WaitCursor hourglass;
        QueryDataSet &statement = *DataSource1->dataSet();
        putSearch(statement, ComboBox1->currentText(), ComboBox2->currentText(),
                  Word_Search->text(), searchCaseOf(RadioMaiuscula, RadioMinuscula));
        if (!pnlAtivo->isHidden()) {
            // Follows the order marker, which has nothing after it here, so
            // it extends the condition.
            const QString &flag = parametrosPesquisa.nomeCampoAtivo;
            // Stays empty when both boxes are ticked, so the flag then restricts nothing.
            QString line;
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                line = QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                line = QStringLiteral(" AND ") + flag + QStringLiteral(" = 0 ");
            statement.setSqlLines(statement.sqlLines() << line);
        }
        statement.open();
    }
    if (confirmOneRow && holdsExactlyOneRow(Query))
        runClick(B_OK);
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject *)
{
    search(true);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject *)
{
    search(true);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject *)
{
    if (Query.isEmpty())
        return;
    // The double-clicked row is ticked before OK, so it joins the rows ticked earlier in the
    // result.
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        const QModelIndex current = cxGrid1->currentIndex();
        if (current.isValid())
            cxGrid1DBTableView1->setTick(m_displayOrder->mapToSource(current).row(), 1.0);
    }
    runClick(B_OK);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject *)
{
    setTicks([](const erpdb::Variant &) { return erpdb::Variant(1.0); });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject *)
{
    setTicks([](const erpdb::Variant &) { return erpdb::Variant(0.0); });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject *)
{
    setTicks([](const erpdb::Variant &sel) {
        // A null SEL inverts like 0 and becomes ticked; every other value becomes unticked.
        const bool unticked = sel.isNull() || sel.toString() == "0";
        return erpdb::Variant(unticked ? 1.0 : 0.0);
    });
}

void TF_PesquisaGlobal5Report::setTicks(
    const std::function<erpdb::Variant(const erpdb::Variant &)> &tick)
{
    if (!Query.active() || Query.isEmpty())
        return;
    const int sel = Query.fieldByName(kSelField.toStdString()).index();
    const int current = Query.recNo();
    for (int row = 0; row < m_displayOrder->rowCount(); ++row) {
        // A display row is mapped down through both models to the fetched row, whose record number
        // is one higher: row 0 is record 1. The query has to stand on that record because the old
        // value given to tick() is read from its current fields.
        const int source =
            cxGrid1DBTableView1
                ->mapToSource(m_displayOrder->mapToSource(m_displayOrder->index(row, 0)))
                .row();
        Query.setRecNo(source + 1);
        DataSource1->setFieldValue(source, sel, tick(Query.fields(sel).asVariant()));
    }
    if (current > 0)
        Query.setRecNo(current);
}

int TF_PesquisaGlobal5Report::currentRow() const
{
    const QModelIndex current = cxGrid1->currentIndex();
    if (!current.isValid())
        return -1;
    return m_displayOrder->mapToSource(current).row();
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::chosenValues()
{
    auto chosen = std::make_unique<QStringList>();
    // Counts data columns from 1. In multi-pick mode SEL occupies field 0, so the number serves as
    // the index unchanged: 2 is field 2 of SEL, CODIGO, NOME. In single-pick mode one is taken
    // off: 2 is field 1 of CODIGO, NOME. Both give NOME.
    const int resultField = int(parametrosPesquisa.ResultField.toInt());
    const auto value = [this](int field) {
        return QString::fromStdString(Query.fields(field).asVariant().toString());
    };
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        if (holdsExactlyOneRow(Query)) {
            *chosen << value(resultField);
            return chosen;
        }
        // The loop walks the query itself, so the values come in fetched order, not in the order
        // the grid is sorted by.
        const int sel = Query.fieldByName(kSelField.toStdString()).index();
        for (Query.first(); !Query.eof(); Query.next())
            if (Query.fields(sel).asVariant().toString() == kTicked.toStdString())
                *chosen << value(resultField);
        return chosen;
    }
    const int row = currentRow();
    // Record numbers start at 1; without a current row the first record is used.
    Query.setRecNo(row < 0 ? 1 : row + 1);
    *chosen << value(resultField - 1);
    return chosen;
}

// Reads the flag from the hidden column grdAtivo of the same row; while the flag panel is in use,
// anything but 1, null included, is drawn in red. Selection wins over that colour.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(QStyleOptionViewItem &option,
                                                                 const QModelIndex &index) const
{
    const QColor selectedBackground(10, 36, 106);
    const bool selected = option.state & QStyle::State_Selected;
    const bool inactive =
        !pnlAtivo->isHidden() && index.sibling(index.row(), grdAtivo).data().toString() != kTicked;
    const QColor text = selected ? Qt::white : inactive ? Qt::red : Qt::black;
    const QColor background = selected ? selectedBackground : option.palette.color(QPalette::Base);
    option.backgroundBrush = background;
    option.palette.setColor(QPalette::Text, text);
    option.palette.setColor(QPalette::HighlightedText, text);
    option.palette.setColor(QPalette::Highlight, background);
}
