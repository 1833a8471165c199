#pragma once

#include <QPixmap>

// The error dialog's pictures, drawn rather than shipped: a white card with a
// navy frame and a warning sign.
QPixmap errorDialogBackground(const QSize &size);
QPixmap errorDialogIcon(const QSize &size);
