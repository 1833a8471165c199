// Draws a page of the page model with QPainter: the viewer, the printer and
// the PDF file all draw through here.
#pragma once

#include "page_model.h"

class QPainter;

namespace rpt {

class TextShapes;

// `pixelsPerMm` maps the model's millimetres to the painter's coordinates;
// fonts in points follow the device's own resolution. Texts are shaped once
// in `shapes` (a device keeps one for all the pages of a run); without it,
// once per page.
void paintPage(QPainter &painter, const Document &document, const Page &page, double pixelsPerMm,
               TextShapes *shapes = nullptr);

} // namespace rpt
