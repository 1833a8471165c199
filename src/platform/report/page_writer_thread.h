// Draws a run's finished pages on a thread of its own while the calling
// thread reads rows and makes the next pages: with two cores a PDF takes
// about as long as the slower of the two sides rather than their sum.
// The queue between them is bounded, so memory stays flat when drawing is
// the slower side; an error of the drawing side is raised on the calling
// thread.
#pragma once

#include "page_model.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace rpt {

class PageWriterThread {
public:
    // What the drawing thread does: `begin` once, `page` for every page in
    // order (with a document that holds the page's fonts and pictures),
    // `end(true)` after the last page; `end(false)` when the run stopped
    // short, to close what `begin` opened without reporting errors.
    struct Steps {
        std::function<void()> begin;
        std::function<void(const Document &, const Page &)> page;
        std::function<void(bool complete)> end;
    };

    // Pages handed over and not yet drawn, at most.
    static constexpr std::size_t defaultCapacity = 4;

    // Fonts, glyph runs and QPainter on a QImage may be used off the GUI
    // thread (Qt 6 renders text in any thread).
    PageWriterThread(const PageSetup &setup, Steps steps, std::size_t capacity = defaultCapacity);
    // Stops a writer that was not finished: what is queued is dropped.
    ~PageWriterThread();
    PageWriterThread(const PageWriterThread &) = delete;
    PageWriterThread &operator=(const PageWriterThread &) = delete;

    // Hands over finished page `index` of `document` (the writer holds it
    // until drawn: the document may release it at once); waits while the
    // queue is full. Raises the drawing side's error.
    void put(const Document &document, int index);
    // Pages drawn so far.
    int written() const;
    // Waits until every page put is drawn and `end(true)` has run; raises
    // the drawing side's error.
    void finish();

private:
    struct Job {
        std::shared_ptr<const Page> page;
        std::vector<FontStyle> fonts; // added to the document since the last page
        std::vector<QImage> images;
    };
    void run();
    void draw(Job &job);
    void stop();
    void raiseFailure();

    Steps m_steps;
    Document m_mirror; // the fonts and pictures of the pages, on the drawing side
    std::size_t m_fontsSent = 0;
    std::size_t m_imagesSent = 0;
    std::size_t m_capacity;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    int m_written = 0;
    bool m_closing = false;   // no more pages: end(true) after the queue
    bool m_abandoned = false; // stop now: end(false)
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace rpt
