#include "page_writer_thread.h"

#include <QImage>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include <pthread.h>

namespace rpt {

PageWriterThread::PageWriterThread(const PageSetup &setup, Steps steps, std::size_t capacity)
    : m_steps(std::move(steps)), m_capacity(std::max<std::size_t>(capacity, 1))
{
    m_mirror.setup = setup;
    m_thread = std::thread([this] { run(); });
}

PageWriterThread::~PageWriterThread()
{
    stop();
}

void PageWriterThread::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PageWriterThread::run()
{
    // SIGINT and SIGTERM go to the calling thread, as they did without this
    // one: its run looks at them between rows.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    bool open = false;
    try {
        m_steps.begin();
        open = true;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock,
                               [this] { return m_abandoned || m_closing || !m_jobs.empty(); });
                if (m_abandoned)
                    break;
                if (m_jobs.empty()) {
                    lock.unlock();
                    open = false;
                    m_steps.end(true);
                    break;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            draw(job);
            {
                std::lock_guard lock(m_mutex);
                ++m_written;
            }
            m_changed.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
    }
    if (open) {
        try {
            m_steps.end(false);
        } catch (...) {
            // The run stops anyway; the first error is the one reported.
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

void PageWriterThread::draw(Job &job)
{
    // The same additions in the same order give the same indexes as in the
    // run's own document.
    for (const FontStyle &font : job.fonts)
        m_mirror.fontIndex(font);
    for (const QImage &image : job.images)
        m_mirror.imageIndex(image);
    m_steps.page(m_mirror, *job.page);
}

void PageWriterThread::put(const Document &document, int index)
{
    const std::shared_ptr<const Page> page = document.page(index);
    Job job;
    job.page = page;
    for (; m_fontsSent < document.fonts().size(); ++m_fontsSent)
        job.fonts.push_back(document.font(int(m_fontsSent)));
    // Pictures are numbered as the run first shows them: those up to the
    // last one this page shows are all known by now.
    int lastImage = -1;
    for (const PageItem &item : page->items)
        if (item.kind == PageItem::Kind::Image)
            lastImage = std::max(lastImage, item.image);
    for (; int(m_imagesSent) <= lastImage; ++m_imagesSent)
        job.images.push_back(document.image(int(m_imagesSent)));

    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done || m_jobs.size() < m_capacity; });
    if (m_done) {
        lock.unlock();
        raiseFailure();
        throw std::logic_error("The page writer stopped before the last page");
    }
    m_jobs.push_back(std::move(job));
    lock.unlock();
    m_changed.notify_all();
}

int PageWriterThread::written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

void PageWriterThread::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
    raiseFailure();
}

void PageWriterThread::raiseFailure()
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_mutex);
        failure = m_failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace rpt
