// The device "Screen": shows the pages of a report run one at a time in a
// scroll area. The run is made in slices between the window's events, so
// the first page shows as soon as its rows are read and the window answers
// while the rest is made.
#pragma once

#include "generator.h"
#include "report.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QScrollArea;

namespace rpt {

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
    // The longest stretch of the run between two looks at the window's
    // events: paging, zooming and closing wait at most about this long.
    static constexpr std::chrono::milliseconds sliceBudget{30};
    // Pages of a run kept whole behind the newest one; older ones are packed
    // until shown, searched or printed, so a run of thousands of pages
    // holds a fraction of their memory.
    static constexpr int residentPages = 64;

    // Starts a new run of the bound report: makes and shows its first page
    // now (an error of it is raised here), then the rest in slices between
    // events.
    void runReport() override;

    // A page not made yet is shown once it is made (the last page once the
    // run ends); meanwhile the page shown stays and the window answers.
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
    // Running also before the first slice; Complete when nothing is bound.
    RunState runState() const;
    bool running() const { return runState() == RunState::Running; }
    RunProgress progress() const;
    // The page asked for and not made yet (1-based, or lastPageWanted); 0
    // when none is awaited.
    static constexpr int lastPageWanted = std::numeric_limits<int>::max() - 1;
    int wantedPage() const { return m_wanted == lastPageWanted ? lastPageWanted : m_wanted + 1; }
    // Stops the run: the data is released, the pages made stay readable,
    // printing them is refused.
    void cancelRun();
    // Where an error of a slice goes (slices run from the event loop, where
    // no exception may pass); by default a warning.
    void setRunErrorHandler(std::function<void(std::exception_ptr)> handler)
    {
        m_errorHandler = std::move(handler);
    }

    // Looks for `text` (letter case and accents aside) in the pages made,
    // from the page shown on; the search goes on as pages arrive and wraps
    // around once the run has ended. findNext() goes on after the match.
    enum class FindState { Idle, Searching, Found, NotFound };
    void find(const QString &text);
    void findNext();
    FindState findState() const { return m_find.state; }
    // The page (1-based) and item of the match shown; 0 and -1 without one.
    int matchPage() const { return m_match.page + 1; }
    int matchItem() const { return m_match.item; }
    std::shared_ptr<const Page> currentPage() const;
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
    // Rows read, pages made or the run's state changed.
    void progressChange();
    void findChange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Search {
        FindState state = FindState::Idle;
        QString needle; // folded
        int page = 0;   // where the scan stands
        int item = 0;
        int startPage = 0; // where it began, to stop after one round
        int startItem = 0;
        bool wrapped = false;
    };
    struct Match {
        int page = -1;
        int item = -1;
        int line = 0;
        QRectF mark; // millimetres on the page
    };

    void showPage(int index);
    void display(int index);
    void slice();
    void scheduleSlice();
    void searchSome(std::chrono::steady_clock::time_point deadline);
    void showMatch();
    bool wheel(class QWheelEvent *event);
    void updateStatus();
    void updateZoom();
    void setStatus(const QString &status);
    QSizeF pageSizeMm() const;

    Report *m_report = nullptr;
    std::unique_ptr<Generation> m_generation;
    QScrollArea *m_scroll;
    PageView *m_view;
    QTimer m_slicer;
    std::function<void(std::exception_ptr)> m_errorHandler;
    int m_wanted = -1; // 0-based page awaited
    Search m_find;
    Match m_match;
    int m_pageIndex = -1;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percentage = 100;
    double m_zoom = 100;
    QString m_status;
};

} // namespace rpt
