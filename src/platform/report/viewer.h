// The device "Screen": shows the pages of a report run one at a time in a
// scroll area, making pages only as they are asked for.
#pragma once

#include "report.h"

#include <QWidget>
#include <memory>

class QScrollArea;

namespace rpt {

class Generation;
struct Page;
class PageView;

class Viewer : public QWidget, public ScreenDevice {
    Q_OBJECT
public:
    enum class ZoomSetting { WholePage, PageWidth, Percentage };

    // Space around the page, in pixels.
    static constexpr int pageMargin = 30;

    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Starts a new run of the bound report and shows its first page.
    void runReport() override;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Outside 1 to the page count goes to the nearest page.
    void gotoPage(int page);
    // 1-based; 0 before a run.
    int absolutePageNo() const { return m_pageIndex + 1; }
    // Pages made so far, and whether the run has made them all.
    int pageCount() const;
    bool complete() const;
    const Page *currentPage() const;
    Generation *generation() const { return m_generation.get(); }

    void setZoomSetting(ZoomSetting setting);
    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomPercentage(int percent);
    // The zoom in effect, also for page width and whole page.
    double zoomPercentage() const { return m_zoom; }

    // Prints the pages of this run (the report's print dialog setting applies).
    void print();

    QString status() const { return m_status; }
    QScrollArea *scrollBox() const { return m_scroll; }

signals:
    void pageChange();
    void statusChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int index);
    void updateZoom();
    void setStatus(const QString &status);
    QSizeF pageSizeMm() const;

    Report *m_report = nullptr;
    std::unique_ptr<Generation> m_generation;
    QScrollArea *m_scroll;
    PageView *m_view;
    int m_pageIndex = -1;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percentage = 100;
    double m_zoom = 100;
    QString m_status;
};

} // namespace rpt
