#include "tf_pesquisaglobal2.h"

#include "lookup_controls.h"
#include "lookup_search.h"
#include "lookup_statement.h"
#include "search_predicate.h"

#include "forms/query_table_model.h"
#include "forms/sql_order.h"
#include "forms/toolbar_band.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

namespace {

constexpr int kClientWidth = 705;
constexpr int kClientHeight = 440;
constexpr int kSearchBarHeight = 51;

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(windowFont());

    const LookupToolbar toolbar = addLookupToolbar(this, false);
    Panel_ToolBar = toolbar.Panel_ToolBar;
    B_OK = toolbar.B_OK;
    B_Cancela = toolbar.B_Cancela;
    B_Tabela = toolbar.B_Tabela;
    B_OK->OnClick = [this](QObject *sender) { B_OKClick(sender); };
    B_Cancela->OnClick = [this](QObject *sender) { B_CancelaClick(sender); };

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const SearchBarControls bar = addSearchBarControls(Panel1, containingFirstOperators());
    ComboBox1 = bar.ComboBox1;
    ComboBox2 = bar.ComboBox2;
    Word_Search = bar.Word_Search;
    RadioMaiuscula = bar.RadioMaiuscula;
    RadioMinuscula = bar.RadioMinuscula;
    RadioIdentico = bar.RadioIdentico;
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

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont titleFont = windowFont();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->installEventFilter(this);

    Query.setDatabaseName("Data_Base");
    Query.setFetchMode(erpdb::Query::FetchMode::OnDemand);
    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->attach(DBGrid1);
    connect(DataSource1, &QAbstractItemModel::modelReset, this, [this] {
        if (DataSource1->rowCount() > 0)
            DBGrid1->setCurrentIndex(DataSource1->index(0, 0));
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runHandler([this] { DBGrid1DblClick(DBGrid1); }); });
    connect(DBGrid1, &ui::DataGrid::titleClicked, this,
            [this](int column) { ui::runHandler([&] { DBGrid1TitleClick(column); }); });

    addLookupMenuTo(this, DBGrid1, QStringLiteral("&Pesquisar"));

    // The search bar's menu; Enter in the search text is taken by
    // SearchTextKeys.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = lookupMenuItem(PopupMenu2, QStringLiteral("Localizar1"),
                                QStringLiteral("&Localizar"), {QKeySequence(Qt::Key_Return)});
    connect(Localizar1, &QAction::triggered, this,
            [this] { ui::runHandler([this] { Localizar1Click(Localizar1); }); });
    m_searchTextKeys = new SearchTextKeys(Word_Search, Localizar1);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Panel1->mapToGlobal(pos)); });

    setClientSize(kClientWidth, kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    // The grid and its model read Query, which goes before the children.
    delete DBGrid1;
    delete DataSource1;
}

erpdb::Variant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField,
                                        int DefaultOperator, pgStyle Style)
{
    Query.close();
    DataSource1->dataSet()->setSqlLines(
        lookupStatement(QStringLiteral("pesquisa_global5"), SQL, {}));
    const CloseOnReturn closeQuery(DataSource1);
    DataSource1->dataSet()->open();

    const bool wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.fields(i).fieldName()));
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    layoutControls();

    const int result = exec();
    m_searchTextKeys->cancelSelection();
    // A search the database rejected left nothing to confirm.
    if (result != QDialog::Accepted || !Query.active())
        return erpdb::Variant::null();
    const QModelIndex current = DBGrid1->currentIndex();
    Query.setRecNo(current.isValid() ? current.row() + 1 : 1);
    return Query.fields(ResultField - 1).asVariant();
}

void TF_PesquisaGlobal2::B_OKClick(QObject *)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal2::B_CancelaClick(QObject *)
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *)
{
    ui::WaitCursor hourglass;
    putSearch(*DataSource1->dataSet(), ComboBox1->currentText(), ComboBox2->currentText(),
              Word_Search->text(), searchCaseOf(RadioMaiuscula, RadioMinuscula));
    DataSource1->dataSet()->open();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject *)
{
    runClick(B_OK);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    ui::WaitCursor hourglass;
    ui::SqlDataSet &statement = *DataSource1->dataSet();
    statement.setSqlLines(orderByField(statement.sqlLines(), DBGrid1->fieldName(column)));
    statement.open();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        runClick(B_OK);
}

void TF_PesquisaGlobal2::OK1Click(QObject *)
{
    runClick(B_OK);
}

void TF_PesquisaGlobal2::Cancela1Click(QObject *)
{
    runClick(B_Cancela);
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject *)
{
    runClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::Localizar1Click(QObject *)
{
    runClick(B_Pesquisa);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::FormShow(QObject *Sender)
{
    ui::Form::FormShow(Sender);
    if (!Panel1->isHidden()) {
        Word_Search->setFocus();
        m_searchTextKeys->selectOnActivation();
    }
}

void TF_PesquisaGlobal2::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    layoutControls();
}

bool TF_PesquisaGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid is its own key: it reaches DBGrid1KeyDown rather
    // than the window's OK1.
    if (watched == DBGrid1
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && isEnterKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            ui::runHandler(
                [&] { DBGrid1KeyDown(DBGrid1, static_cast<QKeyEvent *>(event)->key()); });
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TF_PesquisaGlobal2::layoutControls()
{
    Panel_ToolBar->setGeometry(0, 0, width(), ToolbarBand::Height);
    int top = ToolbarBand::Height;
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(0, top, width(), kSearchBarHeight);
        top += kSearchBarHeight;
    }
    DBGrid1->setGeometry(0, top, width(), height() - top);
}
