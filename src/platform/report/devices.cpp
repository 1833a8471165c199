#include "devices.h"

#include "generator.h"
#include "page_painter.h"
#include "page_writer_thread.h"
#include "pdf_writer.h"
#include "text_shapes.h"

#include "platform/files/output_file.h"
#include "platform/files/path_names.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <memory>
#include <optional>
#include <stdexcept>

namespace rpt {

namespace {

std::function<void(QPrinter &)> &printerSetup()
{
    static std::function<void(QPrinter &)> setup;
    return setup;
}

QPageLayout fullPageLayout(const PageSetup &setup)
{
    return QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Ends a job that failed or was cancelled. Qt cannot abort every job (one
// that writes a PDF file, for one): such a file is removed rather than left
// half-written.
void abortJob(QPrinter &printer, QPainter &painter)
{
    if (printer.abort())
        return;
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

// Without a single font Qt draws every character as a box: such a report
// is refused rather than printed unreadable. With no font installed, Qt
// still lists the generic names it registers itself.
void requireFonts()
{
    QStringList families = QFontDatabase::families();
    for (const char *generic : {"Monospace", "Sans Serif", "Serif"})
        families.removeAll(QString::fromLatin1(generic));
    if (families.isEmpty())
        throw std::runtime_error("Nenhuma fonte foi encontrada para desenhar o relatório: "
                                 "instale as fontes do sistema (fonts-liberation2) ou verifique "
                                 "a configuração do fontconfig.");
}

} // namespace

void writePdf(Generation &generation, const QString &fileName, bool releasePages)
{
    if (fileName.isEmpty())
        throw std::runtime_error("Nenhum arquivo PDF foi informado.");
    requireFonts();
    const auto failure = [&fileName](const QString &reason) {
        return std::runtime_error("Não foi possível gravar o arquivo PDF " + fileName.toStdString()
                                  + ": " + reason.toStdString());
    };
    // The pages go to an output file that takes the name only when every
    // byte was written: a failed run or a full disk leaves no half-written
    // file, and an older file of that name stays as it was.
    std::optional<files::OutputFile> output;
    try {
        output.emplace(files::encodePath(fileName));
    } catch (const files::OutputFileError &error) {
        throw failure(QString::fromLocal8Bit(error.what()));
    }
    QFile file;
    if (!file.open(output->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw failure(file.errorString());
    // The pages are drawn on a thread of their own while this one makes the
    // next ones (see page_writer_thread.h); everything that draws lives on
    // that thread.
    std::optional<PdfWriter> writer;
    // The writer's errors (a full disk) name the file.
    const auto naming = [&failure](auto &&step) {
        try {
            step();
        } catch (const std::runtime_error &error) {
            throw failure(QString::fromUtf8(error.what()));
        }
    };
    PageWriterThread::Steps steps;
    const PageSetup setup = generation.document().setup;
    steps.begin = [&] { naming([&] { writer.emplace(file, setup); }); };
    steps.page = [&](const Document &document, const Page &page) {
        naming([&] { writer->page(document, page); });
    };
    steps.end = [&](bool complete) {
        if (complete)
            naming([&] { writer->finish(); });
        writer.reset();
    };
    Document &document = generation.document();
    {
        PageWriterThread pages(setup, std::move(steps));
        for (int made = 0; generation.ensurePage(made); ++made) {
            pages.put(document, made);
            if (releasePages)
                document.releasePage(made);
        }
        pages.finish();
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw failure(file.errorString());
    file.close();
    try {
        output->commit();
    } catch (const files::OutputFileError &error) {
        throw failure(QString::fromLocal8Bit(error.what()));
    }
}

void setPrinterSetup(std::function<void(QPrinter &)> setup)
{
    printerSetup() = std::move(setup);
}

bool printPages(Generation &generation, QPrinter &printer, int from, int to, bool showCancelDialog,
                QWidget *parent, bool releasePages)
{
    requireFonts();
    printer.setDocName(generation.document().setup.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(fullPageLayout(generation.document().setup));
    from = std::max(from, 1);
    if (!generation.ensurePage(from - 1))
        return true; // nothing in the range
    if (releasePages)
        for (int skipped = 0; skipped < from - 1; ++skipped)
            generation.document().releasePage(skipped);
    std::unique_ptr<QProgressDialog> progress;
    if (showCancelDialog) {
        progress =
            std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancelar"), 0, 0, parent);
        progress->setWindowTitle(QStringLiteral("Imprimindo"));
        progress->setMinimumDuration(0);
        progress->show();
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    const double k = printer.resolution() / 25.4;
    TextShapes shapes;
    try {
        for (int page = from; (to <= 0 || page <= to) && generation.ensurePage(page - 1); ++page) {
            if (progress) {
                progress->setLabelText(QStringLiteral("Imprimindo página %1").arg(page));
                QApplication::processEvents();
                if (progress->wasCanceled()) {
                    abortJob(printer, painter);
                    return false;
                }
            }
            if (page > from)
                printer.newPage();
            paintPage(painter, generation.document(), *generation.document().page(page - 1), k,
                      &shapes);
            if (releasePages)
                generation.document().releasePage(page - 1);
        }
    } catch (...) {
        abortJob(printer, painter);
        throw;
    }
    painter.end();
    return true;
}

bool printOnPrinter(Generation &generation, bool showDialog, bool showCancelDialog, QWidget *parent,
                    bool releasePages)
{
    QPrinter printer(QPrinter::HighResolution);
    if (printerSetup())
        printerSetup()(printer);
    int from = 1;
    int to = 0;
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setMinMax(1, 99999);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
    }
    return printPages(generation, printer, from, to, showCancelDialog, parent, releasePages);
}

} // namespace rpt
