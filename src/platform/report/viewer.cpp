#include "viewer.h"

#include "devices.h"
#include "generator.h"
#include "page_painter.h"
#include "text_shapes.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace rpt {

// The widget inside the scroll area: the page on a shaded background.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setAutoFillBackground(false); }

    void setPage(const Document *document, std::shared_ptr<const Page> page, QSizeF pageMm,
                 double zoom)
    {
        m_document = document;
        m_page = std::move(page);
        m_pageMm = pageMm;
        m_zoom = zoom;
        const QSizeF px = pagePixels();
        resize(int(px.width()) + 2 * Viewer::pageMargin, int(px.height()) + 2 * Viewer::pageMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const QRectF paper(QPointF(Viewer::pageMargin, Viewer::pageMargin), pagePixels());
        painter.fillRect(paper, palette().color(QPalette::Base));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(m_zoom / 100.0, m_zoom / 100.0);
        paintPage(painter, *m_document, *m_page, logicalDpiX() / 25.4, &m_shapes);
        if (!m_highlight.isEmpty()) {
            const double k = logicalDpiX() / 25.4;
            const QRectF mark(m_highlight.topLeft() * k, m_highlight.size() * k);
            painter.fillRect(mark, QColor(255, 210, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 0));
            painter.drawRect(mark);
        }
    }

public:
    // The found text, in millimetres on the page; empty for none.
    void setHighlight(const QRectF &mm)
    {
        m_highlight = mm;
        update();
    }
    QPointF pixelsFromMm(QPointF mm) const
    {
        return QPointF(Viewer::pageMargin, Viewer::pageMargin)
               + mm * (logicalDpiX() / 25.4) * (m_zoom / 100.0);
    }

private:
    QSizeF pagePixels() const { return m_pageMm * (logicalDpiX() / 25.4) * (m_zoom / 100.0); }

    const Document *m_document = nullptr;
    std::shared_ptr<const Page> m_page;
    // Texts shaped once for every page and repaint the viewer shows.
    TextShapes m_shapes;
    QSizeF m_pageMm;
    double m_zoom = 100;
    QRectF m_highlight;
};

namespace {

// Text as the search compares it: letter case and accents aside, so that
// "expedicao" finds "Expedição".
QString folded(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toCaseFolded();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

bool hasNonAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

// Whether a placed text holds the folded needle; plain ASCII texts are
// compared without folding them first, which keeps long searches fast.
bool holds(const QString &text, const QString &needle)
{
    if (!hasNonAscii(text))
        return text.contains(needle, Qt::CaseInsensitive);
    return folded(text).contains(needle);
}

} // namespace

Viewer::Viewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollBox"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll);
    m_slicer.setSingleShot(true);
    m_slicer.setInterval(0);
    connect(&m_slicer, &QTimer::timeout, this, [this] { slice(); });
}

Viewer::~Viewer()
{
    // Closing the window stops the run and gives its cursor back at once.
    if (m_generation && m_report)
        m_generation->cancel();
    if (m_report)
        m_report->detachScreen(this);
}

void Viewer::setReport(Report *report)
{
    if (m_report)
        m_report->detachScreen(this);
    if (m_generation && m_report)
        m_generation->cancel();
    m_slicer.stop();
    m_generation.reset();
    m_pageIndex = -1;
    m_wanted = -1;
    m_find = {};
    m_match = {};
    m_report = report;
    if (m_report)
        m_report->attachScreen(this);
    m_view->setHighlight({});
    m_view->setPage(nullptr, nullptr, pageSizeMm(), m_zoom);
}

// Slices on the GUI thread rather than a worker thread: the connection, its
// cursors and the session's temporary tables belong to the thread that
// opened them (the host's), and the engine's data sources and band events
// read the window's controls. A slice is a time budget of rows and pages,
// then the event loop runs.
void Viewer::runReport()
{
    if (!m_report)
        return;
    if (m_generation)
        m_generation->cancel();
    // The pages of an older run go with it: nothing of them is drawn again.
    m_view->setPage(nullptr, nullptr, pageSizeMm(), m_zoom);
    m_generation = std::make_unique<Generation>(*m_report);
    m_generation->document().setResidentPages(residentPages);
    m_pageIndex = -1;
    m_wanted = -1;
    m_match = {};
    m_find.state = FindState::Idle;
    m_view->setHighlight({});
    // The first page at once: it costs only its own rows, and an error in
    // them reaches the caller as before. The rest is made in slices.
    try {
        if (m_generation->ensurePage(0))
            display(0);
    } catch (...) {
        updateStatus();
        emit progressChange();
        throw;
    }
    updateStatus();
    emit progressChange();
    if (running())
        scheduleSlice();
}

int Viewer::pageCount() const
{
    return m_generation ? m_generation->pageCount() : 0;
}

bool Viewer::complete() const
{
    return m_generation && m_generation->complete();
}

RunState Viewer::runState() const
{
    return m_generation ? m_generation->state() : RunState::Complete;
}

RunProgress Viewer::progress() const
{
    return m_generation ? m_generation->progress() : RunProgress{};
}

std::shared_ptr<const Page> Viewer::currentPage() const
{
    if (!m_generation || m_pageIndex < 0)
        return nullptr;
    return m_generation->document().page(m_pageIndex);
}

QSizeF Viewer::pageSizeMm() const
{
    return m_report ? m_report->definition().page.paperSize() : QSizeF(210, 297);
}

void Viewer::scheduleSlice()
{
    if (!m_slicer.isActive())
        m_slicer.start();
}

void Viewer::slice()
{
    if (!m_generation)
        return;
    const auto deadline = std::chrono::steady_clock::now() + sliceBudget;
    if (running()) {
        try {
            // Stops early once the awaited page is made, so it shows at once.
            const int pages = m_wanted >= 0 ? m_wanted + 1 : std::numeric_limits<int>::max();
            m_generation->makeUntil(deadline, pages);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            m_wanted = -1;
            updateStatus();
            emit progressChange();
            if (m_find.state == FindState::Searching)
                scheduleSlice(); // the search ends on the pages made
            if (m_errorHandler)
                m_errorHandler(error);
            else
                qWarning("Report run failed");
            return;
        }
    }
    if (m_wanted >= 0 && (m_wanted < pageCount() || !running())) {
        const int index = std::min(m_wanted, pageCount() - 1);
        m_wanted = -1;
        if (index >= 0)
            display(index);
    }
    if (m_find.state == FindState::Searching)
        searchSome(deadline);
    updateStatus();
    emit progressChange();
    if (running() || m_find.state == FindState::Searching)
        scheduleSlice();
}

void Viewer::showPage(int index)
{
    if (!m_generation)
        return;
    index = std::max(index, 0);
    if (index < pageCount()) {
        m_wanted = -1;
        display(index);
        updateStatus();
        return;
    }
    switch (runState()) {
    case RunState::Running:
        m_wanted = index;
        updateStatus();
        emit progressChange();
        scheduleSlice();
        return;
    case RunState::Failed:
        // Raises the run's error again: a report cut short never passes for
        // a whole one.
        m_generation->ensurePage(index);
        return;
    case RunState::Complete:
    case RunState::Cancelled:
        m_wanted = -1;
        if (pageCount() > 0)
            display(pageCount() - 1);
        updateStatus();
        return;
    }
}

void Viewer::display(int index)
{
    const bool changed = index != m_pageIndex;
    m_pageIndex = index;
    m_view->setHighlight(m_match.page == index ? m_match.mark : QRectF());
    updateZoom();
    if (changed)
        m_scroll->verticalScrollBar()->setValue(0);
    emit pageChange();
}

void Viewer::updateStatus()
{
    if (!m_generation) {
        setStatus(QString());
        return;
    }
    const RunState state = runState();
    QString status;
    if (m_pageIndex < 0)
        status = state == RunState::Running ? QStringLiteral("Gerando o relatório...")
                                            : QStringLiteral("Nenhuma página gerada");
    else if (state == RunState::Running)
        status = QStringLiteral("Página %1 de %2+").arg(m_pageIndex + 1).arg(pageCount());
    else
        status = QStringLiteral("Página %1 de %2").arg(m_pageIndex + 1).arg(pageCount());
    if (m_wanted >= 0 && state == RunState::Running)
        status += m_wanted == lastPageWanted
                      ? QStringLiteral(" (aguardando a última página)")
                      : QStringLiteral(" (aguardando a página %1)").arg(m_wanted + 1);
    if (state == RunState::Cancelled)
        status += QStringLiteral(" (relatório incompleto: geração cancelada)");
    else if (state == RunState::Failed)
        status += QStringLiteral(" (relatório incompleto: erro na geração)");
    setStatus(status);
}

void Viewer::firstPage()
{
    showPage(0);
}

void Viewer::priorPage()
{
    showPage(m_pageIndex - 1);
}

void Viewer::nextPage()
{
    showPage(m_pageIndex + 1);
}

void Viewer::lastPage()
{
    if (!m_generation)
        return;
    if (running())
        showPage(lastPageWanted);
    else
        showPage(pageCount() - 1);
}

void Viewer::gotoPage(int page)
{
    showPage(page - 1);
}

void Viewer::cancelRun()
{
    if (!running())
        return;
    m_generation->cancel();
    m_wanted = -1;
    if (m_pageIndex < 0 && pageCount() > 0)
        display(0);
    updateStatus();
    emit progressChange();
    if (m_find.state == FindState::Searching)
        scheduleSlice(); // the search ends on the pages made
}

void Viewer::find(const QString &text)
{
    m_find = {};
    m_match = {};
    m_view->setHighlight({});
    const QString needle = folded(text);
    if (needle.isEmpty() || !m_generation) {
        emit findChange();
        return;
    }
    m_find.needle = needle;
    m_find.state = FindState::Searching;
    m_find.page = m_find.startPage = std::max(m_pageIndex, 0);
    searchSome(std::chrono::steady_clock::now() + sliceBudget);
    emit findChange();
    if (m_find.state == FindState::Searching)
        scheduleSlice();
}

void Viewer::findNext()
{
    if (m_find.needle.isEmpty())
        return;
    m_find.state = FindState::Searching;
    m_find.wrapped = false;
    if (m_match.page >= 0) {
        m_find.page = m_find.startPage = m_match.page;
        m_find.item = m_find.startItem = m_match.item + 1;
    } else {
        m_find.page = m_find.startPage = std::max(m_pageIndex, 0);
        m_find.item = m_find.startItem = 0;
    }
    searchSome(std::chrono::steady_clock::now() + sliceBudget);
    emit findChange();
    if (m_find.state == FindState::Searching)
        scheduleSlice();
}

// Scans pages made from where the search stands until a match, the deadline
// or the last page made. Past the last page of an ended run it goes round
// from the first page to where it began.
void Viewer::searchSome(std::chrono::steady_clock::time_point deadline)
{
    Search &f = m_find;
    const FindState before = f.state;
    while (f.state == FindState::Searching) {
        if (f.wrapped
            && (f.page > f.startPage || (f.page == f.startPage && f.item >= f.startItem))) {
            f.state = FindState::NotFound;
            break;
        }
        if (f.page >= pageCount()) {
            if (running())
                break; // goes on when more pages are made
            if (f.wrapped || (f.startPage == 0 && f.startItem == 0)) {
                f.state = FindState::NotFound;
                break;
            }
            f.wrapped = true;
            f.page = 0;
            f.item = 0;
            continue;
        }
        const std::shared_ptr<const Page> page = m_generation->document().page(f.page);
        const int count = page ? int(page->items.size()) : 0;
        for (; f.item < count; ++f.item) {
            const PageItem &item = page->items[std::size_t(f.item)];
            if (item.kind != PageItem::Kind::Text || !holds(item.text, f.needle))
                continue;
            const QStringList lines = item.text.split(u'\n');
            int line = 0;
            while (line < lines.size() - 1 && !holds(lines[line], f.needle))
                ++line;
            m_match = {f.page, f.item, line, {}};
            f.state = FindState::Found;
            break;
        }
        if (f.state == FindState::Found)
            break;
        ++f.page;
        f.item = 0;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    if (f.state == FindState::Found)
        showMatch();
    if (f.state != before)
        emit findChange();
}

void Viewer::showMatch()
{
    const std::shared_ptr<const Page> page = m_generation->document().page(m_match.page);
    const PageItem &item = page->items[std::size_t(m_match.item)];
    const int lines = std::max<int>(1, int(item.text.count(u'\n')) + 1);
    const double lineHeight = item.rect.height() / lines;
    const QRectF mark(item.rect.left(), item.rect.top() + m_match.line * lineHeight,
                      item.rect.width(), lineHeight);
    m_match.mark = mark;
    m_wanted = -1;
    display(m_match.page);
    updateStatus();
    // The match in the upper third of the view.
    const QPointF at = m_view->pixelsFromMm(mark.topLeft());
    m_scroll->verticalScrollBar()->setValue(int(at.y()) - m_scroll->viewport()->height() / 3);
    m_scroll->ensureVisible(int(at.x()), int(at.y()), 20, 20);
}

bool Viewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel)
        return wheel(static_cast<QWheelEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// The wheel reads on like a document: past the bottom of a page into the
// next one, above the top into the prior one; with Ctrl it zooms.
bool Viewer::wheel(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    if (event->modifiers() & Qt::ControlModifier) {
        const double factor = delta > 0 ? 1.1 : 1 / 1.1;
        setZoomPercentage(std::clamp(int(std::lround(m_zoom * factor)), 10, 400));
        return true;
    }
    QScrollBar *vertical = m_scroll->verticalScrollBar();
    if (delta < 0 && vertical->value() >= vertical->maximum()
        && (m_pageIndex + 1 < pageCount() || running())) {
        nextPage();
        return true;
    }
    if (delta > 0 && vertical->value() <= vertical->minimum() && m_pageIndex > 0) {
        priorPage();
        vertical->setValue(vertical->maximum());
        return true;
    }
    return false;
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateZoom();
}

void Viewer::setZoomPercentage(int percent)
{
    m_zoomSetting = ZoomSetting::Percentage;
    m_percentage = std::max(1, percent);
    updateZoom();
}

void Viewer::updateZoom()
{
    const QSizeF mm = pageSizeMm();
    const double pxPerMm = logicalDpiX() / 25.4;
    const double availableWidth = m_scroll->viewport()->width() - 2 * pageMargin;
    const double availableHeight = m_scroll->viewport()->height() - 2 * pageMargin;
    const double widthZoom = 100.0 * availableWidth / (mm.width() * pxPerMm);
    const double heightZoom = 100.0 * availableHeight / (mm.height() * pxPerMm);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: m_zoom = widthZoom; break;
    case ZoomSetting::WholePage: m_zoom = std::min(widthZoom, heightZoom); break;
    case ZoomSetting::Percentage: m_zoom = m_percentage; break;
    }
    // A window too small to hold the page still shows it, tiny.
    m_zoom = std::max(m_zoom, 1.0);
    m_view->setPage(m_generation ? &m_generation->document() : nullptr, currentPage(), mm, m_zoom);
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_zoomSetting != ZoomSetting::Percentage)
        updateZoom();
}

void Viewer::print()
{
    if (!m_report)
        return;
    if (!m_generation)
        runReport();
    // A half report is never printed as a whole one.
    if (runState() == RunState::Cancelled)
        throw RunCancelled();
    // The print makes the pages it still needs itself, under its own
    // progress dialog.
    printOnPrinter(*m_generation, m_report->showPrintDialog(), m_report->showCancelDialog(), this);
    if (m_wanted < 0 && pageCount() > 0)
        display(std::max(m_pageIndex, 0));
    updateStatus();
    emit progressChange();
}

void Viewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChange();
}

} // namespace rpt
