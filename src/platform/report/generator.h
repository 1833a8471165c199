// One run of a report into a page model, made page by page on demand: the
// viewer asks for page 1 and gets it after reading only the rows that page
// needs; "last page" makes the rest.
#pragma once

#include "page_model.h"

#include <QDateTime>
#include <exception>
#include <memory>
#include <vector>

namespace rpt {

class Report;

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
    bool complete() const { return m_tasks.empty() && m_started; }
    // Finished pages so far.
    int pageCount() const { return m_finished; }
    Document &document() { return m_document; }
    const Document &document() const { return m_document; }

private:
    friend struct BandTailTask;
    struct Task {
        virtual ~Task() = default;
        virtual bool step(Generation &g) = 0; // true when finished
    };
    struct Runner;

    void stepOnce();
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
