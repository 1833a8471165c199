// Showing a report in the preview window from a printable form. Kept apart
// from the rest of the form, so that only the windows that preview link
// the preview window and the report engine.
#include "preview/u_preview.h"
#include "print_form5.h"

#include <memory>

void TF_Print_Form5::Preview(rpt::Report *Report)
{
    // An application window of its own; releasing it, however Execute ends,
    // also clears F_Preview.
    const std::unique_ptr<TF_Preview> window(new TF_Preview());
    F_Preview = window.get();
    window->Execute(Report);
}
