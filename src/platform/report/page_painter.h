// Draws a page of the page model with QPainter: the viewer, the printer and
// the PDF file all draw through here.
#pragma once

#include "page_model.h"

class QPainter;

namespace rpt {

// `pixelsPerMm` maps the model's millimetres to the painter's coordinates;
// fonts in points follow the device's own resolution.
void paintPage(QPainter &painter, const Document &document, const Page &page, double pixelsPerMm);

} // namespace rpt
