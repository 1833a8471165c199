// One run of a report into a page model, made page by page on demand: the
// viewer asks for page 1 and gets it after reading only the rows that page
// needs; "last page" makes the rest.
#pragma once

#include "page_model.h"

#include <QDateTime>
#include <chrono>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace rpt {

class Report;

// Raised by a run that was stopped before its end, for any page it had not
// made: the pages made so far are not the whole report.
class RunCancelled : public std::runtime_error {
public:
    RunCancelled();
};

enum class RunState { Running, Complete, Failed, Cancelled };

// What a run has done so far, for progress displays.
struct RunProgress {
    long long rowsRead = 0; // rows of the main dataset printed
    int pagesMade = 0;
};

class Generation {
public:
    explicit Generation(Report &report);
    ~Generation();
    Generation(const Generation &) = delete;
    Generation &operator=(const Generation &) = delete;

    // Makes pages until page `index` (0-based) is finished; false when the
    // report ends with fewer pages. Once a step has failed, asking for a page
    // not yet finished raises that error again.
    bool ensurePage(int index);
    void generateAll();
    // Makes pages until `deadline` or until `pages` pages are finished,
    // whichever comes first: a slice of the run between a window's events.
    // True while the run has more to make. A failure is raised as in
    // ensurePage().
    bool makeUntil(std::chrono::steady_clock::time_point deadline,
                   int pages = std::numeric_limits<int>::max());
    // Stops the run: the data sources are released now, the pages made stay
    // readable, and asking for a page after them raises RunCancelled.
    void cancel();
    // Called between the steps of the run (about a row each); returning
    // false cancels the run, which then raises RunCancelled.
    void setMonitor(std::function<bool(const RunProgress &)> monitor)
    {
        m_monitor = std::move(monitor);
    }

    RunState state() const;
    bool complete() const { return m_tasks.empty() && m_started && !m_cancelled; }
    // Finished pages so far.
    int pageCount() const { return m_finished; }
    RunProgress progress() const { return {m_rowsRead, m_finished}; }
    Document &document() { return m_document; }
    const Document &document() const { return m_document; }

private:
    friend struct BandTailTask;
    struct Task {
        virtual ~Task() = default;
        virtual bool step(Generation &g) = 0; // true when finished
    };
    struct Runner;

    void start();
    void stepOnce();
    void releaseSources();
    void newPage();
    void finishPage();
    void placeBand(const BandDef *band, Runner &runner);
    void fit(double height);
    void placeAcrossPages(std::vector<PageItem> items, double x, double height);
    void placeItems(const std::vector<PageItem> &items, std::size_t from, std::size_t to, double x,
                    double y, bool clip = true);

    Report &m_report;
    Document m_document;
    QDateTime m_printTime;
    int m_run = 0;
    bool m_started = false;
    bool m_cancelled = false;
    long long m_rowsRead = 0;
    std::function<bool(const RunProgress &)> m_monitor;
    // The error that stopped the run, raised again for any page after it.
    std::exception_ptr m_failure;
    std::vector<std::unique_ptr<Task>> m_tasks;
    Runner *m_main = nullptr;
    Page *m_page = nullptr;
    int m_finished = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
};

} // namespace rpt
