// The devices "PDFFile" and "Printer". Both draw the pages of a run as it
// makes them; errors surface as exceptions.
#pragma once

#include <functional>

class QPrinter;
class QString;
class QWidget;

namespace rpt {

class Generation;

// Writes every page to a PDF file: text stays text, fonts are embedded as
// subsets, a picture shown on many pages is stored once, the document name
// becomes the title. With `releasePages` each page is dropped from memory
// once written.
void writePdf(Generation &generation, const QString &fileName, bool releasePages);

// Prints on the default printer, after the print dialog (which may limit
// the page range) when `showDialog`; false when the user cancels. With
// `releasePages` each page is dropped from memory once sent.
bool printOnPrinter(Generation &generation, bool showDialog, bool showCancelDialog, QWidget *parent,
                    bool releasePages = false);

// Prepares every printer the "Printer" device creates, after its defaults
// and before the print dialog: a deployment can pick a printer, tests send
// the output to a file. Empty: the system's default printer.
void setPrinterSetup(std::function<void(QPrinter &)> setup);

// Sends pages `from` to `to` (1-based, inclusive; 0 for "to the end") to a
// prepared printer, with a progress dialog that can cancel when asked.
bool printPages(Generation &generation, QPrinter &printer, int from, int to, bool showCancelDialog,
                QWidget *parent, bool releasePages = false);

} // namespace rpt
