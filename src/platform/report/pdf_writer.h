// Writes a run's pages to a PDF file of our own making, page by page as
// they are finished. Each text is one string of glyph ids placed once, its
// glyphs moved by the fonts' widths and a small adjustment each, so a long
// report's file is written several times faster than through QPdfWriter,
// which writes a positioning operator and a string per glyph; the glyphs
// land where the screen and the printer draw them. Fonts are embedded as
// subsets of the glyphs drawn, with their characters for text extraction.
#pragma once

#include "page_model.h"

#include <memory>

class QIODevice;

namespace rpt {

class PdfWriter {
public:
    // Starts the file on `out`; raises when it cannot be written.
    PdfWriter(QIODevice &out, const PageSetup &setup);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // `document` holds the page's fonts and pictures.
    void page(const Document &document, const Page &page);
    // Fonts, page tree and cross-reference table: the file is whole after it.
    void finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace rpt
