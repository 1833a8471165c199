/*
 * Runs report layouts over rows held in memory or generated, and inspects the pages that come out.
 * A Report first gets its data sources and overrides, then a Generation made from it fills a
 * Document through generateAll() or ensurePage(). The checks compare printed texts in sequence as
 * name=text strings, or item rectangles with positions worked out from the layout's measures.
 * Reports receive their sources by pointer, so a source has to live until its pages are made. The
 * last test calls the layout parser alone and checks its error messages.
 */
#include "report_fixtures.h"

#include <tuple>

#include "platform/report/layout_loader.h"
#include "platform/report/text_fit.h"
#include "platform/report/text_metrics.h"

#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::test;

namespace {

// The order of the input is kept, so comparing the result checks the printing sequence as well as
// the values. Items not asked for are dropped, which lets a layout hold more than a test names.
std::vector<QString> textsOf(const std::vector<Placed> &placed, const QStringList &names)
{
    std::vector<QString> out;
    for (const Placed &p : placed)
        if (names.contains(p.name))
            out.push_back(p.name + u'=' + p.text);
    return out;
}

MemoryDataSource groupRows()
{
    // B repeats "y" across the change of A: the inner group must break too.
    return MemoryDataSource(
        {"A", "B", "V"},
        {{1, "x", 1.0}, {1, "x", 2.0}, {1, "y", 3.0}, {2, "y", 4.5}, {2, "y", -0.25}});
}

TEST(ReportEngine, NestedGroupsBreakAndResetTheirSums)
{
    BrazilianLocale locale;
    auto report = loadTestReport("groups");
    MemoryDataSource rows = groupRows();
    report->setDataSource(&rows);
    Generation run(*report);
    run.generateAll();
    // The sums show each reset: 1 + 2 = 3 for the first inner group, 3 alone for the second, 6 for
    // the outer one. The second outer group gives 4.5 - 0.25 = 4.25, and only the grand total runs
    // on to 10.25.
    const std::vector<QString> expected{
        "outerValue=1",       "innerValue=x",       "value=1,000",      "value=2,000",
        "innerSum=3,000",     "innerCount=Total:2", "innerValue=y",     "value=3,000",
        "innerSum=3,000",     "innerCount=Total:1", "outerSum=6,000",   "outerValue=2",
        "innerValue=y",       "value=4,500",        "value=-0,250",     "innerSum=4,250",
        "innerCount=Total:2", "outerSum=4,250",     "grandTotal=10,250"};
    EXPECT_EQ(textsOf(texts(run.document()), {"outerValue", "innerValue", "value", "innerSum",
                                              "innerCount", "outerSum", "grandTotal"}),
              expected);
}

TEST(ReportEngine, EmptyDatasetPrintsOnePageWithZeroTotal)
{
    BrazilianLocale locale;
    auto report = loadTestReport("groups");
    MemoryDataSource rows({"A", "B", "V"});
    report->setDataSource(&rows);
    Generation run(*report);
    run.generateAll();
    ASSERT_EQ(run.pageCount(), 1);
    // outerValue is asked for but not expected: without rows no group header prints, while the
    // summary and the page footer still do.
    EXPECT_EQ(textsOf(texts(run.document()), {"grandTotal", "outerValue", "pageNo"}),
              (std::vector<QString>{"grandTotal=0,000", "pageNo=Página 1"}));
}

TEST(ReportEngine, PageBreaksRepeatTheHeaderAndKeepTheFooterAtTheBottom)
{
    auto report = loadTestReport("groups");
    GeneratedSource rows(400, 100, 25);
    report->setDataSource("MAIN", &rows);  // dataset names match without case
    report->setBandHeight("summary", 200); // too tall to follow the last row
    Generation run(*report);
    run.generateAll();
    const Document &doc = run.document();
    ASSERT_GT(doc.pageCount(), 3);
    // This is 282.65, the page height less the bottom margin and the footer band. The page number
    // sits 2 below it, at 284.65.
    const double footerTop = 297 - 6.35 - 8;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page &page = *doc.page(p);
        SCOPED_TRACE(p + 1);
        // find() gives null for an item that is not on the page, so these are ASSERTs: the next
        // line dereferences the result.
        ASSERT_NE(page.find("title"), nullptr);
        EXPECT_NEAR(page.find("title")->rect.top(), 6.35, 1e-9);
        ASSERT_NE(page.find("pageNo"), nullptr);
        EXPECT_EQ(page.find("pageNo")->text, QStringLiteral("Página %1").arg(p + 1));
        EXPECT_NEAR(page.find("pageNo")->rect.top(), footerTop + 2, 1e-9);
        for (const PageItem &item : page.items)
            if (item.name != "pageNo") {
                EXPECT_GE(item.rect.top(), 6.35 - 1e-9) << item.name.toStdString();
                // At least 4 units of each item must fit above the footer, so no top may lie below
                // 282.65 - 4 = 278.65.
                EXPECT_LE(item.rect.top() + 4, footerTop + 1e-6) << item.name.toStdString();
            }
    }
    // Every row printed once, in order, across the pages.
    int rowsSeen = 0;
    for (const Placed &p : texts(doc))
        rowsSeen += p.name == "value";
    EXPECT_EQ(rowsSeen, 400);
    // The summary moved to a page of its own prints that page's number.
    const Page &last = *doc.page(doc.pageCount() - 1);
    // With a height of 200 the summary cannot share the page of the last rows, so the final page
    // holds no row at all.
    EXPECT_EQ(last.find("value"), nullptr);
    ASSERT_NE(last.find("summaryPage"), nullptr);
    EXPECT_EQ(last.find("summaryPage")->text, QString::number(doc.pageCount()));
}

TEST(ReportEngine, EventsRunPerRunPerPageAndPerGroupBreak)
{
    auto report = loadTestReport("groups");
    GeneratedSource rows(300, 100, 50);
    report->setDataSource(&rows);
    int runs = 0;
    int pages = 0;
    QStringList groupValues;
    // The handlers capture local counters by reference, so those must outlive generateAll(),
    // during which the handlers run.
    report->setBeforePrint([&] { ++runs; });
    report->setBandBeforePrint("pageHeader", [&] {
        // The caption is changed before the band prints, so it must show on that same page: the
        // first call makes the counter 1 and page one reads "Folha 1".
        report->setCaption("title", QStringLiteral("Folha %1").arg(++pages));
    });
    report->setBandBeforePrint("outerHeader", [&] {
        groupValues << report->fieldValue("a").toString(); // the group's first row
        // Visibility is set on every call, so the second group gets false and the third gets true
        // again. Of three breaks, two print the value.
        report->setVisible("outerValue", groupValues.size() != 2);
    });
    Generation run(*report);
    run.generateAll();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pages, run.pageCount());
    // 300 rows in runs of 100 give three outer groups. A header that ran its event after reading
    // ahead would record a different value.
    EXPECT_EQ(groupValues, (QStringList{"0", "1", "2"}));
    for (int p = 0; p < run.pageCount(); ++p)
        EXPECT_EQ(run.document().page(p)->find("title")->text,
                  QStringLiteral("Folha %1").arg(p + 1));
    int outerValues = 0;
    for (const Placed &p : texts(run.document()))
        outerValues += p.name == "outerValue";
    EXPECT_EQ(outerValues, 2); // hidden at the second break
}

TEST(ReportEngine, MemoGrowsPushingItemsBelowAndTheBand)
{
    auto report = loadTestReport("stretch");
    const QString longNote = "uma observação bastante longa que não cabe em uma linha só e "
                             "precisa quebrar em várias linhas dentro da caixa";
    MemoryDataSource rows({"CODE", "NOTE"}, {{1, longNote}, {2, "curta"}});
    report->setDataSource(&rows);
    // The layout reads a second dataset, lots. An empty source serves it here, so only the memo
    // rows matter.
    MemoryDataSource lots({"LOTE"});
    report->setDataSource("lots", &lots);
    Generation run(*report);
    run.generateAll();
    const Page &page = *run.document().page(0);
    const auto notes = page.findAll("note");
    ASSERT_EQ(notes.size(), 2u);
    const double line = TextMetrics::lineHeight(report->item("note").font);
    // Wrapped lines are stored in the item's text with a newline between them, so the number of
    // lines is one more than the number of newlines.
    const int lineCount = int(notes[0]->text.count(u'\n')) + 1;
    ASSERT_GT(lineCount, 2);
    EXPECT_NEAR(notes[0]->rect.height(), lineCount * line, 1e-6);
    // The memo is designed 4 high, and only what exceeds that pushes other items. Three lines of 3
    // each, for example, would give 9 - 4 = 5 and move the label from 11.35 to 16.35.
    const double growth = lineCount * line - 4;
    const auto below = page.findAll("belowNote");
    const auto beside = page.findAll("besideNote");
    EXPECT_NEAR(below[0]->rect.top(), 6.35 + 5 + growth, 1e-6); // pushed
    EXPECT_NEAR(beside[0]->rect.top(), 6.35, 1e-6);             // same top: stays
    // The band grew: the second row starts below the pushed label.
    const double firstBand = std::max(10.0, 5 + growth + below[0]->rect.height());
    // The band is never shorter than its designed 10. With a growth of 5 and a label 4 high it
    // would be max(10, 5 + 5 + 4) = 14, and the second row would start at 20.35.
    EXPECT_NEAR(page.findAll("code")[1]->rect.top(), 6.35 + firstBand, 1e-6);
    // A short memo does not grow: the second band keeps its design height.
    EXPECT_NEAR(notes[1]->rect.height(), 4, 1e-6);
}

TEST(ReportEngine, AMemoTallerThanAPageContinuesOnTheNextPages)
{
    auto report = loadTestReport("stretch");
    QStringList lines;
    // Each line carries its own number, so a line lost, doubled or out of order at a page break
    // changes the list compared below.
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    MemoryDataSource rows({"CODE", "NOTE"}, {{1, "curta"}, {2, lines.join(u'\n')}, {3, "x"}});
    MemoryDataSource lots({"LOTE"});
    report->setDataSource(&rows);
    report->setDataSource("lots", &lots);
    Generation run(*report);
    run.generateAll();
    const Document &doc = run.document();
    ASSERT_GE(doc.pageCount(), 3);
    QStringList printed;
    // The first page is left out because it holds the short memo of row 1; the long one begins on
    // the second page.
    for (int p = 1; p < doc.pageCount(); ++p)
        for (const PageItem *part : doc.page(p)->findAll("note")) {
            EXPECT_LE(part->rect.bottom(), 297 - 6.35 + 1e-6);
            // Splitting each part at its newlines and appending it page by page rebuilds the
            // original list.
            printed << part->text.split(u'\n');
        }
    // Row 3's memo also lies on these pages and is not part of the long text.
    printed.removeAll("x");
    EXPECT_EQ(printed, lines) << "every line once, in order";
    // The long row starts on a page of its own; the next row follows its end.
    EXPECT_NEAR(doc.page(1)->find("note")->rect.top(), 6.35, 1e-6);
    // The summary may follow on a page of its own; look at the last rows' page.
    int rowsPage = doc.pageCount() - 1;
    while (rowsPage > 0 && !doc.page(rowsPage)->find("code"))
        --rowsPage;
    const auto codes = doc.page(rowsPage)->findAll("code");
    const auto notes = doc.page(rowsPage)->findAll("note");
    // The long row's own code was printed where its memo began and is not repeated beside the
    // continuation, so only row 3's code is on this page.
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(notes.size(), 2u); // the end of the long memo, then row 3
    EXPECT_EQ(codes[0]->text, "3");
    // The label below the memo moved on with the memo's end; the band ends there.
    const auto below = doc.page(rowsPage)->findAll("belowNote");
    ASSERT_EQ(below.size(), 2u);
    // The label is designed at 5 under a memo 4 high. That gap of 1 is kept wherever the memo
    // ends, even on a later page.
    EXPECT_NEAR(below[0]->rect.top(), notes[0]->rect.bottom() + 1, 1e-6);
    EXPECT_NEAR(codes[0]->rect.top(), below[0]->rect.bottom(), 1e-6);
}

TEST(ReportEngine, RegionsHideAsAWholeAndPushRelativeItems)
{
    auto report = loadTestReport("stretch");
    MemoryDataSource rows({"CODE", "NOTE"}, {{1, "a"}});
    MemoryDataSource lots({"LOTE"});
    report->setDataSource(&rows);
    report->setDataSource("lots", &lots);

    report->setCaption("boxMemo", "texto longo o bastante para ocupar várias linhas na memo");
    {
        // Each state of the report gets a Generation of its own, made after the change. The page
        // reference points into that run's document, so it must not leave the block.
        Generation run(*report);
        run.generateAll();
        const Page &page = *run.document().page(0);
        const PageItem *memo = page.find("boxMemo");
        // The region is designed to end 5 below the band's top, so what the memo reaches beyond
        // that is the growth. A memo ending at 14.35 gives 14.35 - 11.35 = 3, and afterBox then
        // lands at 6.35 + 2 + 3 = 11.35.
        const double growth = memo->rect.bottom() - (6.35 + 5);
        ASSERT_GT(growth, 0);
        // Placed relative to the region, it moves down by the region's growth.
        EXPECT_NEAR(page.find("afterBox")->rect.top(), 6.35 + 2 + growth, 1e-6);
    }
    report->setCaption("boxMemo", "curta");
    report->setTop("box", 3); // the region takes its items along
    {
        Generation run(*report);
        run.generateAll();
        // The memo keeps its offset of 0.5 inside the region, so moving the region to 3 puts it at
        // 6.35 + 3 + 0.5 = 9.85.
        EXPECT_NEAR(run.document().page(0)->find("boxMemo")->rect.top(), 6.35 + 0.5 + 3, 1e-6);
    }
    report->setVisible("box", false);
    {
        Generation run(*report);
        run.generateAll();
        const Page &page = *run.document().page(0);
        EXPECT_EQ(page.find("boxMemo"), nullptr);
        // A hidden region pushes nothing, so the item is back at its designed 8.35.
        EXPECT_NEAR(page.find("afterBox")->rect.top(), 6.35 + 2, 1e-6);
    }
}

TEST(ReportEngine, SubreportPrintsItsRowsBelowAGrowingRegion)
{
    auto report = loadTestReport("stretch");
    MemoryDataSource rows({"CODE", "NOTE"}, {{1, "a"}});
    // These rows feed the subreport, not the main detail band: the one main row prints code once,
    // while lot prints three times and lotCount ends at 3.
    MemoryDataSource lots({"lote"}, {{"L-1"}, {"L-2"}, {"L-3"}});
    report->setDataSource(&rows);
    report->setDataSource("LOTS", &lots);
    struct Case {
        const char *name;
        QString note;
        bool regionVisible;
    };
    const Case cases[] = {
        {"short note", "curta", true},
        {"note of many lines",
         "primeira linha da observação do romaneio\nsegunda linha\nterceira linha\nquarta", true},
        {"region hidden", "qualquer", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One report serves all the cases, so both the caption and the visibility are set each
        // time and no case depends on the one before.
        report->setCaption("notesMemo", c.note);
        report->setVisible("notes", c.regionVisible);
        Generation run(*report);
        run.generateAll();
        const std::vector<Placed> placed = texts(run.document());
        double regionBottom = 0;
        double summaryTop = 0;
        // The lowest edge counts if the memo is placed more than once. When the region is hidden
        // nothing matches and the value stays 0.
        for (const Placed &p : placed) {
            if (p.name == "notesMemo")
                regionBottom = std::max(regionBottom, p.rect.bottom());
        }
        const Page &page = *run.document().page(0);
        // The single code item marks the top of the detail band, and the summary begins right
        // below that band.
        summaryTop = page.find("code")->rect.top() + 10; // detail band height
        // The region is designed to end 8 below the summary's top, and max() ignores a memo that
        // ends sooner. With a summary at 20 and a memo ending at 34, the growth is 34 - 28 = 6 and
        // the subreport's caption moves from 30 to 36.
        const double growth = c.regionVisible ? std::max(0.0, regionBottom - (summaryTop + 8)) : 0;
        const PageItem *caption = page.find("childCaption");
        ASSERT_NE(caption, nullptr);
        EXPECT_NEAR(caption->rect.top(), summaryTop + 10 + growth, 1e-6);
        EXPECT_NEAR(caption->rect.left(), 6.35 + 5, 1e-6);
        EXPECT_EQ(textsOf(placed, {"lot", "lotCount"}),
                  (std::vector<QString>{"lot=L-1", "lot=L-2", "lot=L-3", "lotCount=3"}));
        // Items below the subreport follow its last band.
        const PageItem *end = page.find("end");
        EXPECT_NEAR(end->rect.top(), page.find("lotCount")->rect.top() + 4 + 1, 1e-6);
        EXPECT_EQ(page.find("notesCaption") != nullptr, c.regionVisible);
    }
}

TEST(ReportEngine, PagesAreMadeOnDemandReadingOnlyTheRowsTheyNeed)
{
    auto report = loadTestReport("groups");
    GeneratedSource rows(1'000'000, 1000, 100);
    report->setDataSource(&rows);
    Generation run(*report);
    ASSERT_TRUE(run.ensurePage(0));
    EXPECT_EQ(run.pageCount(), 1);
    // The source counts its reads. Out of a million rows, the first page may cost fewer than 200,
    // so an engine that loaded or counted all the rows in advance would fail here.
    EXPECT_LT(rows.reads(), 200);
    EXPECT_FALSE(run.complete());
}

// A long run keeps its older pages packed; each comes back as it was made,
// and a page handed out stays whole while its holder reads others.
TEST(ReportEngine, PackedPagesComeBackAsTheyWereMade)
{
    auto report = loadTestReport("groups");
    // Both runs use the same report and equal rows, so any difference must come from packing. The
    // limit is set before generation so that it applies while pages are made. The source dies with
    // the lambda, which works because generateAll() has finished by then.
    auto pages = [&](int resident) {
        GeneratedSource rows(1000, 100, 25);
        report->setDataSource(&rows);
        auto run = std::make_unique<Generation>(*report);
        run->document().setResidentPages(resident);
        run->generateAll();
        return run;
    };
    const auto whole = pages(-1);
    const auto packed = pages(1);
    const Document &expected = whole->document();
    const Document &doc = packed->document();
    ASSERT_GT(expected.pageCount(), 10);
    ASSERT_EQ(doc.pageCount(), expected.pageCount());
    // Taken before the loops and checked after them: this pointer has to keep its page intact
    // while the document packs and unpacks others.
    const std::shared_ptr<const Page> held = doc.page(0);
    // The comparison covers just the fields listed here. A field added to PageItem must be added
    // to this tuple too, or its loss in packing goes unnoticed.
    auto fields = [](const PageItem &i) {
        return std::tuple(int(i.kind), int(i.shape), i.pen, i.filled, i.align, i.font, i.image,
                          i.penWidth, i.color, i.fill, i.rect, i.text, i.name);
    };
    for (int round = 0; round < 2; ++round) // the second round unpacks again
        for (int p = 0; p < doc.pageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            const auto page = doc.page(p);
            const auto original = expected.page(p);
            ASSERT_EQ(page->number, original->number);
            // Equal sizes are asserted before the loop, which indexes both lists with the same
            // counter.
            ASSERT_EQ(page->items.size(), original->items.size());
            for (std::size_t i = 0; i < page->items.size(); ++i)
                ASSERT_TRUE(fields(page->items[i]) == fields(original->items[i])) << i;
        }
    ASSERT_EQ(held->items.size(), expected.page(0)->items.size());
    EXPECT_EQ(held->items.front().text, expected.page(0)->items.front().text);
}

TEST(ReportEngine, AMissingFieldStopsTheRunNamingIt)
{
    auto report = loadTestReport("groups");
    // The item now asks for a column that the source, with only A, B and V, does not have.
    report->setField("value", "PESO");
    MemoryDataSource rows = groupRows();
    report->setDataSource(&rows);
    // Making the Generation lies outside the try block, so the missing field must be reported by
    // generateAll() and not by the constructor.
    Generation run(*report);
    try {
        run.generateAll();
        FAIL() << "expected an error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("PESO"), std::string::npos);
    }
}

TEST(ReportEngine, ANewRunMakesAnOlderOneRefuseToContinue)
{
    auto report = loadTestReport("groups");
    GeneratedSource rows(1000, 100, 10);
    report->setDataSource(&rows);
    // The first run stops after one page with most of its rows unread, so it still has work to do
    // when the second one starts on the same report.
    Generation first(*report);
    first.ensurePage(0);
    Generation second(*report);
    second.ensurePage(0);
    // The page asked for is one the first run has not made, so it would have to go on reading. It
    // must throw instead of continuing on state that the second run has used.
    EXPECT_THROW(first.ensurePage(3), std::runtime_error);
}

TEST(ReportEngine, AutoSizedTextsKeepTheirAlignedSide)
{
    auto report =
        std::make_unique<Report>(parseLayout(R"({"dataset": "d", "detail": {"height": 5, "items": [
        {"type": "label", "name": "left", "caption": "Usuário: ana", "left": 10, "width": 30, "autoSize": true},
        {"type": "label", "name": "right", "caption": "Usuário: ana", "left": 10, "width": 30, "autoSize": true, "align": "right"},
        {"type": "label", "name": "center", "caption": "Usuário: ana", "left": 10, "width": 30, "autoSize": true, "align": "center"},
        {"type": "label", "name": "fixed", "caption": "Usuário: ana", "left": 10, "width": 30, "align": "right"}]}})"));
    MemoryDataSource rows({"X"}, {{1}});
    report->setDataSource(&rows);
    Generation run(*report);
    run.generateAll();
    const Page &page = *run.document().page(0);
    // No item here names a font, so the width measured with the first one's font holds for all
    // four.
    const double text = TextMetrics::width(report->item("left").font, "Usuário: ana");
    // The page's left margin plus the items' designed left gives 16.35. For a text 18 wide, the
    // right-aligned box starts at 16.35 + 30 - 18 = 28.35 and the centred one at 16.35 + 15 - 9 =
    // 22.35. The item without autoSize keeps its full 30.
    const double x = 6.35 + 10;
    const struct {
        const char *name;
        double left, width;
    } cases[] = {{"left", x, text},
                 {"right", x + 30 - text, text},
                 {"center", x + 15 - text / 2, text},
                 {"fixed", x, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(page.find(c.name)->rect.left(), c.left, 1e-6);
        EXPECT_NEAR(page.find(c.name)->rect.width(), c.width, 1e-6);
    }
}

// What a clerk reads must be what the data says: a text wider than its box
// shrinks, a description past the floor ends in "…", and a number or a code
// is never cut, however narrow its box.
TEST(ReportEngine, TextsWiderThanTheirBoxShrinkAndOnlyDescriptionsAreElided)
{
    // The expected weight and date are written the Brazilian way, so the locale must be in place
    // before the run formats them.
    BrazilianLocale locale;
    auto report =
        std::make_unique<Report>(parseLayout(R"({"dataset": "d", "detail": {"height": 5, "items": [
        {"type": "dbText", "name": "fits", "field": "CODE", "left": 0, "width": 20, "font": {"size": 7}},
        {"type": "dbText", "name": "code", "field": "CODE", "left": 20, "width": 6.9, "font": {"size": 7}},
        {"type": "dbText", "name": "codeText", "field": "BOX", "left": 30, "width": 9, "align": "right", "font": {"size": 7}},
        {"type": "dbText", "name": "tinyCode", "field": "CODE", "left": 40, "width": 2, "align": "right", "font": {"size": 7}},
        {"type": "dbText", "name": "weight", "field": "W", "format": "#,0.000;-#,0.000", "left": 45, "width": 8, "align": "right", "font": {"size": 7}},
        {"type": "dbText", "name": "date", "field": "D", "left": 55, "width": 9, "font": {"size": 7}},
        {"type": "dbText", "name": "slightly", "field": "DESC", "left": 65, "width": 30, "font": {"size": 7}},
        {"type": "dbText", "name": "description", "field": "DESC", "left": 100, "width": 20, "font": {"size": 7}},
        {"type": "label", "name": "caption", "caption": "Total da Data Produção", "left": 125, "width": 12, "align": "right", "font": {"size": 7}}]}})"));
    MemoryDataSource rows(
        {"CODE", "BOX", "W", "D", "DESC"},
        {{100234, "000123456001", 12345.5, QDate(2026, 11, 29), "T-Bone Angus Premium a Vácuo"}});
    report->setDataSource(&rows);
    Generation run(*report);
    run.generateAll();
    const Page &page = *run.document().page(0);
    // Every item in this layout is designed at size 7, so one item's font serves as the reference
    // for all.
    const FontStyle designed = report->item("code").font;
    const double left = 6.35;
    const QString ellipsis = QStringLiteral("…");

    const struct {
        const char *name;
        QString text;   // what is printed
        bool smaller;   // a smaller size than designed
        bool elided;    // ends in "…"
        bool overflows; // wider than its box (a whole value past its floor)
    } cases[] = {
        {"fits", "100234", false, false, false},
        {"code", "100234", true, false, false},
        {"codeText", "000123456001", true, false, false},
        {"tinyCode", "100234", true, false, true},
        {"weight", "12.345,500", true, false, false},
        {"date", "29/11/2026", true, false, false},
        {"slightly", "T-Bone Angus Premium a Vácuo", true, false, false},
        {"description", "", true, true, false},
        {"caption", "", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageItem *item = page.find(c.name);
        ASSERT_NE(item, nullptr);
        const ItemDef &def = report->item(c.name);
        const FontStyle &font = run.document().font(item->font);
        // An empty text in the table means it is not compared: where a description is cut depends
        // on the font's metrics. The checks on the ellipsis and the width cover those rows.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(item->text, c.text);
        }
        EXPECT_EQ(font.size < designed.size, c.smaller) << font.size;
        // Descriptions stop shrinking at the floor and are cut there; whole
        // values go further down before they overflow.
        EXPECT_GE(font.size, designed.size * (c.elided ? kShrinkFloor : kWholeFloor) - 1e-9);
        if (c.elided || c.overflows) {
            // Cutting or overflowing is the last resort, so the text must first have shrunk all
            // the way to its own floor. A floor of 0.8, say, would bring size 7 down to 5.6.
            EXPECT_NEAR(font.size, designed.size * (c.elided ? kShrinkFloor : kWholeFloor), 0.1);
        }
        EXPECT_EQ(item->text.endsWith(ellipsis), c.elided) << item->text.toStdString();
        const double printed = TextMetrics::width(font, item->text);
        if (c.overflows) {
            // Whole, anchored at its aligned (right) side, running out to the left.
            EXPECT_GT(printed, def.width);
            // For tinyCode the right edge stays at 6.35 + 40 + 2 = 48.35 although the digits need
            // more than the 2 units given, so the item's left edge moves out instead.
            EXPECT_NEAR(item->rect.right(), left + def.left + def.width, 1e-6);
            EXPECT_NEAR(item->rect.width(), printed, 1e-6);
        } else {
            // The designed box is kept and the text fits inside it.
            EXPECT_NEAR(item->rect.left(), left + def.left, 1e-6);
            EXPECT_NEAR(item->rect.width(), def.width, 1e-6);
            EXPECT_LE(printed, def.width + 0.001);
        }
        if (c.elided) {
            // For the description, 20 wide, at least 16 must be filled. Cutting far too early
            // would pass the width check above but fail here.
            EXPECT_GE(printed, def.width * 0.8) << "the cut leaves the box mostly used";
        }
    }
    // A smaller size sits on the designed baseline.
    const PageItem *fits = page.find("fits");
    const PageItem *code = page.find("code");
    // The two items share a designed top, so their baselines must agree. A smaller font has a
    // smaller ascent, and its box must therefore start lower by the difference.
    EXPECT_NEAR(code->rect.top() + TextMetrics::ascent(run.document().font(code->font)),
                fits->rect.top() + TextMetrics::ascent(designed), 1e-6);
}

TEST(ReportEngine, TheSummaryAndTheLastFooterShowTheLastRowsValues)
{
    auto report = std::make_unique<Report>(parseLayout(R"({"dataset": "d",
        "detail": {"height": 5, "items": [{"type": "dbText", "name": "row", "field": "X", "width": 30}]},
        "summary": {"height": 5, "items": [{"type": "dbText", "name": "last", "field": "X", "width": 30}]},
        "pageFooter": {"height": 5, "items": [{"type": "dbText", "name": "footer", "field": "X", "width": 30}]}})"));
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no rows" : "two rows");
        MemoryDataSource rows({"X"});
        if (!empty) {
            rows.append({"first"});
            rows.append({"second"});
        }
        // The source is local to the loop, so the report is given the new one before each run and
        // never reads the one from the previous pass.
        report->setDataSource(&rows);
        Generation run(*report);
        run.generateAll();
        const Page &page = *run.document().page(0);
        // The summary prints after the rows have run out, yet must still see the last one. Without
        // rows the items are printed all the same, with an empty text, so find() must return them
        // here too.
        EXPECT_EQ(page.find("last")->text, empty ? "" : "second");
        EXPECT_EQ(page.find("footer")->text, empty ? "" : "second");
    }
}

TEST(LayoutLoader, RejectsLayoutsItCannotHonour)
{
    // The message is only a part of the expected error, enough to show that it names the offending
    // key, item, type or group.
    const struct {
        const char *name;
        const char *json;
        const char *message;
    } cases[] = {
        {"unknown key",
         R"({"detail": {"height": 4, "items": [{"type": "label", "name": "a", "colour": "#fff"}]}})",
         "unknown key \"colour\""},
        {"duplicate name",
         R"({"detail": {"items": [{"type": "label", "name": "a"}, {"type": "label", "name": "a"}]}})",
         "two items are named \"a\""},
        {"unknown type", R"({"detail": {"items": [{"type": "barcode", "name": "b"}]}})",
         "unknown type \"barcode\""},
        {"group without field", R"({"groups": [{"name": "g"}]})", "group g has no break field"},
        {"not json", "{", "Layout test:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The second argument is the name under which errors report the layout; the case that
            // is not JSON looks for it as "Layout test:".
            parseLayout(c.json, "test");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
