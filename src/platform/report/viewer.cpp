#include "viewer.h"

#include "devices.h"
#include "generator.h"
#include "page_painter.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace rpt {

// The widget inside the scroll area: the page on a shaded background.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setAutoFillBackground(false); }

    void setPage(const Document *document, const Page *page, QSizeF pageMm, double zoom)
    {
        m_document = document;
        m_page = page;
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
        paintPage(painter, *m_document, *m_page, logicalDpiX() / 25.4);
    }

private:
    QSizeF pagePixels() const { return m_pageMm * (logicalDpiX() / 25.4) * (m_zoom / 100.0); }

    const Document *m_document = nullptr;
    const Page *m_page = nullptr;
    QSizeF m_pageMm;
    double m_zoom = 100;
};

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
    layout->addWidget(m_scroll);
}

Viewer::~Viewer()
{
    if (m_report)
        m_report->detachScreen(this);
}

void Viewer::setReport(Report *report)
{
    if (m_report)
        m_report->detachScreen(this);
    m_generation.reset();
    m_pageIndex = -1;
    m_report = report;
    if (m_report)
        m_report->attachScreen(this);
    m_view->setPage(nullptr, nullptr, pageSizeMm(), m_zoom);
}

void Viewer::runReport()
{
    if (!m_report)
        return;
    m_generation = std::make_unique<Generation>(*m_report);
    m_pageIndex = -1;
    showPage(0);
}

int Viewer::pageCount() const
{
    return m_generation ? m_generation->pageCount() : 0;
}

bool Viewer::complete() const
{
    return m_generation && m_generation->complete();
}

const Page *Viewer::currentPage() const
{
    if (!m_generation || m_pageIndex < 0)
        return nullptr;
    return m_generation->document().page(m_pageIndex);
}

QSizeF Viewer::pageSizeMm() const
{
    return m_report ? m_report->definition().page.paperSize() : QSizeF(210, 297);
}

void Viewer::showPage(int index)
{
    if (!m_generation)
        return;
    if (index < 0)
        index = 0;
    if (!m_generation->ensurePage(index))
        index = m_generation->pageCount() - 1;
    if (index < 0)
        return;
    const bool changed = index != m_pageIndex;
    m_pageIndex = index;
    updateZoom();
    if (changed)
        m_scroll->verticalScrollBar()->setValue(0);
    const QString status =
        complete()
            ? QStringLiteral("Página %1 de %2").arg(index + 1).arg(pageCount())
            : QStringLiteral("Página %1 (páginas geradas: %2)").arg(index + 1).arg(pageCount());
    setStatus(status);
    emit pageChange();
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
    m_generation->generateAll();
    showPage(m_generation->pageCount() - 1);
}

void Viewer::gotoPage(int page)
{
    showPage(page - 1);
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
    printOnPrinter(*m_generation, m_report->showPrintDialog(), m_report->showCancelDialog(), this);
    showPage(m_pageIndex);
}

void Viewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChange();
}

} // namespace rpt
