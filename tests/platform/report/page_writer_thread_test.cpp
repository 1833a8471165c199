/*
 * Drives a PageWriterThread with a document that grows on the calling thread while its pages are
 * drawn elsewhere. RunPages adds a page, put() hands over its index, and the callbacks from
 * Recorder note what was drawn, on which thread and how the writer ended. The recorder's vectors
 * have no lock, so the tests read them only after the block owning the writer has closed. Three
 * endings are covered: finish() after the last page, a drawing step that throws, and a writer
 * destroyed without finish().
 */
#include "platform/report/page_writer_thread.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace rpt;

namespace {

// A run's document as the generator leaves it: fonts and pictures added
// as pages first use them.
struct RunPages {
    Document document;
    std::vector<QImage> pictures;

    // `picture` indexes `pictures`; a negative value gives a page with text only.
    void addPage(const FontStyle &font, int picture)
    {
        Page &page = document.addPage();
        // Counted after the page was added, so numbers start at 1 while page indexes start at 0.
        page.number = document.pageCount();
        PageItem text;
        text.font = document.fontIndex(font);
        text.text = QString::number(page.number);
        page.items.push_back(text);
        if (picture >= 0) {
            PageItem image;
            image.kind = PageItem::Kind::Image;
            image.image = document.imageIndex(pictures[std::size_t(picture)]);
            page.items.push_back(image);
        }
    }
};

// The steps hold a pointer to this object, so it must be declared before the writer and outlive
// it.
struct Recorder {
    std::vector<int> pages;
    std::vector<QString> fontFamilies;
    std::vector<qint64> pictureKeys;
    std::thread::id drawingThread;
    // Both counters are checked after a run, so a writer that ended twice, or both ways, would
    // show.
    std::atomic<int> endedComplete{0};
    std::atomic<int> endedShort{0};
    int failAt = 0; // page number whose drawing fails; 0: none

    PageWriterThread::Steps steps()
    {
        return {[this] { drawingThread = std::this_thread::get_id(); },
                [this](const Document &document, const Page &page) {
                    // Thrown before the page is recorded, so the failing page's number is missing
                    // from `pages`.
                    if (page.number == failAt)
                        throw std::runtime_error("disk full");
                    // Slower than making: the queue fills up.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    pages.push_back(page.number);
                    // Resolves the indexes through the document handed to the step, so a font or
                    // picture absent from it, or swapped, shows up as a different family or key.
                    for (const PageItem &item : page.items) {
                        if (item.kind == PageItem::Kind::Text)
                            fontFamilies.push_back(document.font(item.font).family);
                        else
                            pictureKeys.push_back(document.image(item.image).cacheKey());
                    }
                },
                [this](bool complete) { ++(complete ? endedComplete : endedShort); }};
    }
};

QImage picture(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PageWriterThread, DrawsEveryPageInOrderOffTheCallingThreadWithItsFontsAndPictures)
{
    RunPages run;
    // Two separately made images have different cache keys, while copies of one image share its
    // key, so keys tell the pictures apart without comparing pixels.
    run.pictures = {picture(0xff0000ff), picture(0xffff0000)};
    const FontStyle sans{"Liberation Sans", 9};
    const FontStyle serif{"Liberation Serif", 7};
    Recorder recorder;
    {
        PageWriterThread writer(run.document.setup, recorder.steps());
        // Fonts and pictures appear on later pages too, after the writer
        // has started.
        const std::vector<std::pair<FontStyle, int>> pages = {
            {sans, 0}, {sans, -1},  {serif, -1}, {sans, 1},  {serif, 0}, {sans, -1},
            {sans, 1}, {serif, -1}, {sans, -1},  {sans, -1}, {serif, 1}, {sans, -1}};
        for (const auto &[font, image] : pages) {
            run.addPage(font, image);
            writer.put(run.document, run.document.pageCount() - 1);
            // Bounded: the queue and the page being drawn, no more.
            EXPECT_LE(run.document.pageCount() - writer.written(),
                      int(PageWriterThread::defaultCapacity) + 1);
        }
        writer.finish();
        EXPECT_EQ(writer.written(), int(pages.size()));
    }
    EXPECT_NE(recorder.drawingThread, std::this_thread::get_id());
    EXPECT_EQ(recorder.pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    std::vector<QString> families;
    std::vector<qint64> keys;
    // Walks pages and items in the order the drawing step does, so the lists can be compared
    // whole.
    for (int p = 0; p < run.document.pageCount(); ++p)
        for (const PageItem &item : run.document.page(p)->items) {
            if (item.kind == PageItem::Kind::Text)
                families.push_back(run.document.font(item.font).family);
            else
                keys.push_back(run.document.image(item.image).cacheKey());
        }
    EXPECT_EQ(recorder.fontFamilies, families);
    EXPECT_EQ(recorder.pictureKeys, keys);
    EXPECT_EQ(recorder.endedComplete, 1);
    EXPECT_EQ(recorder.endedShort, 0);
}

TEST(PageWriterThread, ADrawingErrorIsRaisedOnTheCallingThreadAndStopsTheWriter)
{
    RunPages run;
    Recorder recorder;
    recorder.failAt = 3;
    std::string raised;
    {
        PageWriterThread writer(run.document.setup, recorder.steps());
        // Covers put() and finish() alike, as the test does not fix which of them raises the
        // error.
        try {
            // Far more pages than the queue holds: putting them cannot go on
            // for ever once the writer has failed.
            for (int i = 0; i < 50; ++i) {
                run.addPage(FontStyle{}, -1);
                writer.put(run.document, i);
            }
            writer.finish();
        } catch (const std::runtime_error &error) {
            raised = error.what();
        }
    }
    EXPECT_EQ(raised, "disk full");
    // With failAt 3, pages 1 and 2 are recorded and nothing after them.
    EXPECT_EQ(recorder.pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(recorder.endedComplete, 0);
    EXPECT_EQ(recorder.endedShort, 1) << "what the writer opened is closed";
}

TEST(PageWriterThread, AWriterLeftUnfinishedClosesWithoutCompleting)
{
    // The run's own error or a cancel: the writer goes out of scope.
    RunPages run;
    Recorder recorder;
    {
        PageWriterThread writer(run.document.setup, recorder.steps());
        for (int i = 0; i < 8; ++i) {
            run.addPage(FontStyle{}, -1);
            writer.put(run.document, i);
        }
    }
    EXPECT_EQ(recorder.endedComplete, 0);
    EXPECT_EQ(recorder.endedShort, 1);
    // Only an upper limit: how many of the eight pages get drawn before the writer goes is left
    // open.
    EXPECT_LE(recorder.pages.size(), 8u);
}
