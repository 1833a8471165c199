/*
 * Shows queries of the demo database in a grid through a QueryTableModel and checks rows, sorting
 * and reading in blocks. A title click goes from the grid's header to the consult form, which puts
 * an ORDER BY line at the end of the SQL and reopens the query under the wait cursor; the model
 * then follows the query's new state, or is empty if the reopen failed. The attached database is
 * shared by the suite, while each test has its own query and grid.
 */
#include "forms/consult_form5.h"
#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/testing/recorders.h"
#include "support/demo_database.h"
#include "widget_fixture.h"

#include "db/query.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A consult window showing a query of the demo database in its grid.
class LinesConsult : public TF_Consult_Form5 {
public:
    explicit LinesConsult(std::vector<std::string> sql)
    {
        Q_Linha.setDatabaseName("Data_Base");
        Q_Linha.setSql(std::move(sql));
        // Needs the database name and the SQL set above. A statement that fails throws out of the
        // constructor, so no window is made.
        Q_Linha.open();
        auto *layout = new QVBoxLayout(contentArea());
        DBGrid1 = new ui::DataGrid(contentArea());
        layout->addWidget(DBGrid1);
        model = std::make_unique<QueryTableModel>(Q_Linha);
        model->attach(DBGrid1);
        bindTitleClick(DBGrid1);
        setClientSize(600, 400);
    }

    // Declared before model, so the model built on this query is destroyed first.
    erpdb::Query Q_Linha;
    ui::DataGrid *DBGrid1;
    std::unique_ptr<QueryTableModel> model;
};

class QueryGrid : public testing::Test {
protected:
    static void SetUpTestSuite() { demo = std::make_unique<AttachedDemoDatabase>(); }
    static void TearDownTestSuite() { demo.reset(); }
    static std::unique_ptr<AttachedDemoDatabase> demo;

    void show(std::vector<std::string> sql)
    {
        form.reset(ui::createForm<LinesConsult>(std::move(sql)));
        ASSERT_TRUE(showActive(form.get()));
    }
    void clickTitle(int column)
    {
        QHeaderView *header = form->DBGrid1->horizontalHeader();
        // A header takes mouse events on its viewport, and the section position is already in
        // viewport coordinates. The 5 pixels keep the click off the section's edge, where a press
        // could start a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    QStringList columnTexts(int column) const
    {
        QStringList out;
        for (int row = 0; row < form->model->rowCount(); ++row)
            out << form->model->index(row, column).data().toString();
        return out;
    }

    ui::testing::ExceptionRecorder errors;
    ui::testing::CursorRecorder cursor;
    std::unique_ptr<LinesConsult> form;
};

std::unique_ptr<AttachedDemoDatabase> QueryGrid::demo;

TEST_F(QueryGrid, ShowsTheQueryAndTitleClicksReorderItsRows)
{
    show({"SELECT CODIGO_LINHA, DESCRICAO, SIGLA", "FROM KELDA_VEN.LINHA"});
    const QueryTableModel &model = *form->model;
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(form->DBGrid1->fieldName(1), "DESCRICAO");
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole), QVariant(10.0));
    // The mask drops the other alignment bits, such as the vertical ones.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);

    // Each entry names the clicked column and the order of SIGLA that results. SIGLA is read
    // whichever column sorts, so only the click on column 2 gives an alphabetical list.
    const struct {
        int column;
        QStringList siglas;
    } clicks[] = {
        {1, {"BCG", "BRF", "VAC", "IND", "MIU", "QTC", "SUI"}},
        {2, {"BCG", "BRF", "IND", "MIU", "QTC", "SUI", "VAC"}},
        {0, {"BRF", "BCG", "MIU", "QTC", "SUI", "IND", "VAC"}},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.column);
        clickTitle(click.column);
        EXPECT_EQ(columnTexts(2), click.siglas);
    }
    EXPECT_TRUE(errors.messages().isEmpty());
    // One push for each of the three clicks; opening the window adds none.
    EXPECT_EQ(cursor.pushes(), 3);
    EXPECT_EQ(cursor.depth(), 0);
    // Two ORDER BY lines would make the statement fail, and no error was recorded, so each click
    // replaces the line of the click before it.
    EXPECT_EQ(form->Q_Linha.sql().back(), "ORDER BY \"CODIGO_LINHA\"");
}

TEST_F(QueryGrid, AFailingReopenEmptiesTheGridAndTheErrorSurfaces)
{
    // An order of its own without the marker: the appended one makes the
    // statement invalid.
    show(
        {"SELECT CODIGO_LINHA, DESCRICAO, SIGLA", "FROM KELDA_VEN.LINHA", "ORDER BY CODIGO_LINHA"});
    ASSERT_EQ(form->model->rowCount(), 7);

    clickTitle(1);
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_TRUE(errors.messages()[0].startsWith("ORA-")) << errors.messages()[0].toStdString();
    EXPECT_EQ(cursor.depth(), 0);
    // The query was closed for the reopen and stays closed, so the model drops its columns as well
    // as its rows.
    EXPECT_FALSE(form->Q_Linha.active());
    EXPECT_EQ(form->model->rowCount(), 0);
    EXPECT_EQ(form->model->columnCount(), 0);
    // The SQL keeps the new order line although the statement with it failed.
    EXPECT_EQ(form->Q_Linha.sql().back(), "ORDER BY \"DESCRICAO\"");
}

TEST_F(QueryGrid, AQueryReadOnDemandIsShownABlockAtATimeAsTheGridScrolls)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setFetchMode(erpdb::Query::FetchMode::OnDemand);
    // Joining the 7 rows with themselves twice gives 7 * 7 * 7 = 343 rows, which must exceed two
    // blocks for the steps below to have rows left to fetch.
    query.setSql({"SELECT A.CODIGO_LINHA, B.CODIGO_LINHA, C.CODIGO_LINHA",
                  "FROM KELDA_VEN.LINHA A, KELDA_VEN.LINHA B, KELDA_VEN.LINHA C"});
    QueryTableModel model(query);
    ui::DataGrid grid;
    model.attach(&grid);
    grid.resize(300, 200);
    grid.show();
    model.dataSet()->open();
    constexpr int block = QueryTableModel::RowsPerFetch;
    EXPECT_EQ(model.rowCount(), block);
    EXPECT_EQ(query.fetchedCount(), block);
    // Filling the grid reads ahead but leaves the query on its first record.
    EXPECT_EQ(query.recNo(), 1);

    // At the end of the scroll range the view asks the model for more, which adds one block.
    grid.scrollToBottom();
    EXPECT_EQ(model.rowCount(), 2 * block);
    EXPECT_EQ(query.recNo(), 1) << "the query stays where it was";

    // Rows the query read by itself are taken first.
    query.last();
    // last() has made the query read all 343 rows while the model still shows two blocks. One
    // fetchMore() then takes all the rows already read, not just a further block.
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 7 * 7 * 7);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_TRUE(errors.messages().isEmpty());
}

} // namespace
