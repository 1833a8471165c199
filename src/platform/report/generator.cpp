/*
 * Runs a report as a stack of tasks, moving the top one a step at a time until the asked page is
 * finished. A Runner turns dataset rows into bands; placeBand() lays a band out, breaks the page
 * when needed and, for a band with a subreport, pushes a child Runner and the band's tail, which
 * finish before the parent's next step. The tasks write through the shared cursor m_y, between the
 * limits newPage() sets. A failure or cancellation is final, though pages already finished stay
 * available.
 */
#include "generator.h"

#include "band_layout.h"
#include "data_source.h"
#include "report.h"
#include "row_reader.h"
#include "text_metrics.h"

#include <algorithm>

#include <limits>
#include <stdexcept>

namespace rpt {

namespace {

// Slack in millimetres for heights added up as doubles: without it a band that fills the page
// exactly could miss by a rounding error and move to the next page.
constexpr double epsilon = 0.01;

void collectSums(const std::vector<std::unique_ptr<ItemDef>> &items,
                 std::vector<const ItemDef *> &out)
{
    for (const auto &item : items) {
        if (item->type == ItemType::Sum)
            out.push_back(item.get());
        collectSums(item->children, out);
    }
}

} // namespace

// The state of one report (the main one or a subreport) being run.
struct Generation::Runner : Generation::Task {
    // Begin leads to Rows, or straight to Summary when the dataset is empty, so title and summary
    // still print. End is a step of its own because a subreport in the summary band must finish
    // before the last page is closed.
    enum class State { Begin, Rows, Summary, End };

    struct SumSlot {
        const ItemDef *item;
        int resetGroup; // -1: whole report
        QString field;
        int fieldIndex = -1;
    };

    Runner(const ReportDef &def, DataSource *source, double x, bool main)
        : def(def), reader(source), x(x), main(main)
    {}

    const ReportDef &def;
    RowReader reader;
    double x;
    bool main;
    State state = State::Begin;
    // The outermost group whose header is due before the next row; 0 at the start, so the first
    // row opens every group.
    std::size_t headerFrom = 0;
    std::vector<int> groupFields;
    std::vector<SumSlot> sums;
    QHash<const ItemDef *, double> sumValues;

    void begin()
    {
        std::vector<const ItemDef *> items;
        for (BandDef *band : allBands(const_cast<ReportDef &>(def)))
            collectSums(band->items, items);
        sums.clear();
        for (const ItemDef *item : items) {
            int group = -1;
            if (!item->resetGroup.isEmpty()) {
                for (std::size_t g = 0; g < def.groups.size(); ++g)
                    if (def.groups[g].name.compare(item->resetGroup, Qt::CaseInsensitive) == 0)
                        group = int(g);
                if (group < 0)
                    throw std::runtime_error("Grupo não encontrado: "
                                             + item->resetGroup.toStdString());
            }
            sums.push_back({item, group, {}, -1});
            sumValues.insert(item, 0.0);
        }
        groupFields.clear();
        for (const GroupDef &g : def.groups)
            groupFields.push_back(reader.index(g.field));
    }

    // Adds the current row to the sums. A counting item adds 1 whatever the row holds, so it also
    // counts rows with a null field, while a summing item skips nulls.
    void accumulate()
    {
        for (SumSlot &s : sums) {
            double &total = sumValues[s.item];
            if (s.item->count) {
                total += 1;
                continue;
            }
            if (s.field != s.item->field) {
                s.field = s.item->field;
                s.fieldIndex = s.field.isEmpty() ? -1 : reader.index(s.field);
            }
            if (s.fieldIndex < 0)
                continue;
            const QVariant &v = reader.value(s.fieldIndex);
            if (!v.isNull())
                total += v.toDouble();
        }
    }

    // Clears the sums of this group and of those nested in it. With level 1, sums tied to groups 1
    // and 2 go back to zero, while those of group 0 and of the whole report (-1) run on.
    void resetFrom(std::size_t level)
    {
        for (SumSlot &s : sums)
            if (s.resetGroup >= int(level))
                sumValues[s.item] = 0;
    }

    // The outermost group whose break field differs between this row and
    // the next; the number of groups when none does.
    std::size_t breakLevel() const
    {
        if (!reader.hasNext())
            return 0;
        // Tested from the outside in, as an outer change also ends the groups inside: going from
        // North/Centre to South/Centre breaks at level 0 though the inner value is the same.
        for (std::size_t g = 0; g < groupFields.size(); ++g)
            if (reader.value(groupFields[g]) != reader.nextValue(groupFields[g]))
                return g;
        return groupFields.size();
    }

    bool step(Generation &gen) override
    {
        switch (state) {
        case State::Begin:
            if (def.beforePrint)
                def.beforePrint();
            reader.open();
            begin();
            if (main)
                gen.newPage();
            gen.placeBand(def.title.get(), *this);
            state = reader.hasRow() ? State::Rows : State::Summary;
            return false;
        case State::Rows: {
            for (std::size_t g = headerFrom; g < def.groups.size(); ++g) {
                resetFrom(g);
                gen.placeBand(def.groups[g].header.get(), *this);
            }
            // Comes after the headers, whose resets would otherwise wipe this row's share, and
            // before the detail band, so a running total there includes the row being printed.
            accumulate();
            if (main)
                ++gen.m_rowsRead;
            gen.placeBand(def.detail.get(), *this);
            // Footers print before advance(), while the reader still holds the group's last row
            // and the sums its total. With three groups and level 1, footers 2 and 1 print,
            // innermost first, and headers 1 and 2 open before the next row; level 3 prints
            // neither.
            const std::size_t level = breakLevel();
            for (std::size_t g = def.groups.size(); g-- > level;)
                gen.placeBand(def.groups[g].footer.get(), *this);
            headerFrom = level;
            reader.advance();
            if (!reader.hasRow())
                state = State::Summary;
            return false;
        }
        case State::Summary:
            state = State::End;
            gen.placeBand(def.summary.get(), *this);
            return false;
        case State::End:
            if (main)
                gen.finishPage();
            return true;
        }
        return true;
    }
};

// Places the part of a band that lies below its subreport once the child
// report has printed.
struct BandTailTask : Generation::Task {
    BandResult band;
    double x;

    bool step(Generation &g) override
    {
        // The cursor now stands where the child report ended. With height 40 and subreportBottom
        // 25 the tail needs 15 mm, and an item at 30 in the band lands 5 mm below the cursor.
        // fit() goes first because it may move the cursor to a new page.
        const double tail = band.height - band.subreportBottom;
        g.fit(std::max(0.0, tail));
        g.placeItems(band.items, band.itemsAbove, band.items.size(), x,
                     g.m_y - band.subreportBottom);
        g.m_y += std::max(0.0, tail);
        return true;
    }
};

RunCancelled::RunCancelled()
    : std::runtime_error("O relatório foi cancelado antes do fim: as páginas geradas não formam o "
                         "relatório inteiro.")
{}

Generation::Generation(Report &report) : m_report(report)
{
    m_document.setup = report.definition().page;
}

Generation::~Generation()
{
    m_report.setActiveReader(nullptr);
}

RunState Generation::state() const
{
    if (m_cancelled)
        return RunState::Cancelled;
    // Tested before complete(): an error raised after the last task was removed leaves the list
    // empty, which complete() would take for a finished run.
    if (m_failure)
        return RunState::Failed;
    return complete() ? RunState::Complete : RunState::Running;
}

void Generation::start()
{
    if (m_started)
        return;
    m_started = true;
    m_run = m_report.startRun();
    m_printTime = QDateTime::currentDateTime();
    ReportDef &def = m_report.definition();
    DataSource *source = m_report.dataSource(def.dataset);
    if (!source)
        throw std::runtime_error("Relatório sem dados: " + def.name.toStdString());
    auto main = std::make_unique<Runner>(def, source, def.page.margins.left(), true);
    m_main = main.get();
    m_tasks.push_back(std::move(main));
}

void Generation::stepOnce()
{
    if (m_run != m_report.currentRun())
        throw std::runtime_error("O relatório foi executado novamente; esta visualização está "
                                 "desatualizada.");
    Task *top = m_tasks.back().get();
    if (top->step(*this)) {
        // The finished task may have pushed nothing; remove it wherever it is.
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
            if (it->get() == top) {
                m_tasks.erase(it);
                break;
            }
    }
    // Asked between steps, when no task is running, since cancel() destroys them all.
    if (m_monitor && !m_monitor(progress())) {
        cancel();
        throw RunCancelled();
    }
}

// The cursors under an unfinished run (the main dataset's and a subreport's
// that was being read) are given back as soon as the run stops, unless a
// newer run of the report reads the same sources by now.
void Generation::releaseSources()
{
    if (!m_started || m_run != m_report.currentRun())
        return;
    m_report.setActiveReader(nullptr);
    for (DataSource *source : m_report.dataSources())
        if (source)
            source->release();
}

bool Generation::ensurePage(int index)
{
    // A run that failed half-way cannot go on: its data may be spent, and
    // the pages after the failure would look like a whole report. The same
    // holds for one that was cancelled.
    if (m_failure && m_finished <= index)
        std::rethrow_exception(m_failure);
    if (m_cancelled && m_finished <= index)
        throw RunCancelled();
    try {
        start();
        while (m_finished <= index && !m_tasks.empty())
            stepOnce();
    } catch (...) {
        if (!m_cancelled) {
            m_failure = std::current_exception();
            releaseSources();
        }
        throw;
    }
    return m_finished > index;
}

bool Generation::makeUntil(std::chrono::steady_clock::time_point deadline, int pages)
{
    if (m_failure || m_cancelled)
        return false;
    try {
        start();
        while (!m_tasks.empty() && m_finished < pages) {
            // The deadline is looked at after a step, so a call whose deadline has already passed
            // still makes one step and the run keeps moving.
            stepOnce();
            if (std::chrono::steady_clock::now() >= deadline)
                break;
        }
    } catch (...) {
        if (!m_cancelled) {
            m_failure = std::current_exception();
            releaseSources();
        }
        throw;
    }
    return !m_tasks.empty();
}

void Generation::cancel()
{
    if (m_cancelled || m_failure || complete())
        return;
    m_cancelled = true;
    // Comes before the tasks are cleared, so the report lets go of the active reader before that
    // reader is destroyed.
    releaseSources();
    m_tasks.clear();
    m_main = nullptr;
    m_page = nullptr;
}

void Generation::generateAll()
{
    ensurePage(std::numeric_limits<int>::max() - 1);
}

void Generation::newPage()
{
    const ReportDef &def = m_report.definition();
    m_page = &m_document.addPage();
    m_y = def.page.margins.top();
    const double footer = def.pageFooter && def.pageFooter->visible ? def.pageFooter->height : 0;
    // A portrait A4 page of 297 mm with a 10 mm bottom margin and a 15 mm footer ends its body at
    // 272.
    m_bodyBottom = def.page.paperSize().height() - def.page.margins.bottom() - footer;
    m_bodyTop = m_y;
    if (def.pageHeader)
        placeBand(def.pageHeader.get(), *m_main);
    m_bodyTop = m_y;
}

void Generation::finishPage()
{
    const ReportDef &def = m_report.definition();
    if (def.pageFooter && def.pageFooter->visible) {
        const double top =
            def.page.paperSize().height() - def.page.margins.bottom() - def.pageFooter->height;
        if (def.pageFooter->beforePrint)
            def.pageFooter->beforePrint();
        // The footer shows the main report's row and sums even when a subreport filled the page,
        // so the main reader is made active again.
        m_report.setActiveReader(&m_main->reader);
        BandContext ctx{&m_main->reader, &m_main->sumValues, m_page->number, m_printTime,
                        &m_document};
        const BandResult band = layoutBand(*def.pageFooter, ctx);
        // Placed without clipping, as the footer lies below m_bodyBottom, where placeItems() would
        // drop it.
        placeItems(band.items, 0, band.items.size(), def.page.margins.left(), top, false);
    }
    m_page = nullptr;
    ++m_finished;
    m_document.pageFinished(m_finished - 1);
}

void Generation::fit(double height)
{
    // With the body ending at 272 and the cursor at 260, a band of 12 stays and one of 13 moves
    // on. On a fresh page a band stays whatever its height, since another page would offer no more
    // room.
    if (m_y + height <= m_bodyBottom + epsilon || m_y <= m_bodyTop + epsilon)
        return;
    finishPage();
    newPage();
}

// A band that fits goes on the page as it is. One taller than the room left
// on a fresh page continues on the next pages: items above the page's end
// stay, items below it move on, and a wrapped text across it is divided
// between its lines.
void Generation::placeAcrossPages(std::vector<PageItem> items, double x, double height)
{
    // Each turn uses up the room left: with a body from 20 to 272, a band of 600 takes 252 on the
    // first page and 252 on the second, and the last 96 go on the third.
    while (m_y + height > m_bodyBottom + epsilon) {
        const double room = m_bodyBottom - m_y;
        if (room <= epsilon)
            throw std::runtime_error("A página não tem espaço para o corpo do relatório: o "
                                     "cabeçalho e o rodapé ocupam a página inteira.");
        std::vector<PageItem> rest;
        for (PageItem &item : items) {
            if (item.rect.bottom() <= room + epsilon) {
                placeItems({item}, 0, 1, x, m_y);
                continue;
            }
            if (item.rect.top() >= room - epsilon) {
                item.rect.translate(0, -room);
                rest.push_back(std::move(item));
                continue;
            }
            if (item.kind != PageItem::Kind::Text || !item.text.contains(u'\n')) {
                placeItems({item}, 0, 1, x, m_y); // cut at the page's end
                continue;
            }
            const double line = TextMetrics::lineHeight(m_document.font(item.font));
            QStringList lines = item.text.split(u'\n');
            // The whole lines that fit above the page's end: with room 252, top 240 and lines of 5
            // mm, 12 / 5 keeps 2 here. With 0 the whole text moves on.
            const int keep =
                std::clamp(int((room - item.rect.top()) / line + epsilon), 0, int(lines.size()));
            PageItem tail = item;
            if (keep > 0) {
                item.text = lines.mid(0, keep).join(u'\n');
                item.rect.setHeight(keep * line);
                placeItems({item}, 0, 1, x, m_y);
            }
            tail.text = lines.mid(keep).join(u'\n');
            tail.rect = QRectF(tail.rect.left(), 0, tail.rect.width(),
                               std::max(0.0, tail.rect.bottom() - room));
            rest.push_back(std::move(tail));
        }
        height -= room;
        items = std::move(rest);
        finishPage();
        newPage();
    }
    placeItems(items, 0, items.size(), x, m_y);
    m_y += height;
}

void Generation::placeItems(const std::vector<PageItem> &items, std::size_t from, std::size_t to,
                            double x, double y, bool clip)
{
    for (std::size_t i = from; i < to; ++i) {
        PageItem item = items[i];
        item.rect.translate(x, y);
        // A picture or box of a band taller than a page, reaching past the
        // body, is cut at the page's end rather than drawn over the footer.
        if (clip && item.rect.bottom() > m_bodyBottom + epsilon) {
            if (item.rect.top() >= m_bodyBottom)
                continue;
            item.rect.setBottom(m_bodyBottom);
        }
        m_page->items.push_back(std::move(item));
    }
}

void Generation::placeBand(const BandDef *band, Runner &runner)
{
    if (!band)
        return;
    m_report.setActiveReader(&runner.reader);
    if (band->beforePrint)
        band->beforePrint();
    // Tested after beforePrint, so the hook can hide the band for a single row.
    if (!band->visible)
        return;
    BandContext ctx{&runner.reader, &runner.sumValues, m_page ? m_page->number : 0, m_printTime,
                    &m_document};
    BandResult result = layoutBand(*band, ctx);
    // The header skips placeAcrossPages(): a page break there would call newPage(), which places
    // the header again.
    if (band == m_report.definition().pageHeader.get()) {
        placeItems(result.items, 0, result.items.size(), runner.x, m_y, false);
        m_y += result.height;
        return;
    }
    const int page = m_page->number;
    // With a subreport only the part above it must fit here; the child's bands and the tail break
    // pages for themselves.
    fit(result.subreport ? result.subreportTop : result.height);
    if (m_page->number != page) {
        // Moved to a new page: its page number is the one to print.
        ctx.pageNumber = m_page->number;
        result = layoutBand(*band, ctx);
    }
    if (!result.subreport) {
        placeAcrossPages(std::move(result.items), runner.x, result.height);
        return;
    }
    placeItems(result.items, 0, result.itemsAbove, runner.x, m_y);
    m_y += result.subreportTop;
    const ItemDef *sub = result.subreport;
    DataSource *source = m_report.dataSource(sub->subreport->dataset);
    if (!source)
        throw std::runtime_error("Sub-relatório sem dados: " + sub->name.toStdString());
    auto tail = std::make_unique<BandTailTask>();
    tail->band = std::move(result);
    tail->x = runner.x;
    // Pushed under the child, as the top task runs first: the tail then starts from the cursor the
    // child leaves.
    m_tasks.push_back(std::move(tail));
    m_tasks.push_back(
        std::make_unique<Runner>(*sub->subreport, source, runner.x + sub->left, false));
}

} // namespace rpt
